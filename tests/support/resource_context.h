// A full context on a small model that names the resource library QXRESUS.DLL (every test
// root has the built resource modules in its driver directory), for tests of resource texts.
#pragma once

#include <string>

#include "model_context.h"

class ResourceContextTest : public ModelContextTest {
protected:
    // The model's lines after the one naming the resource library.
    virtual std::string ModelLines() const { return ""; }
    void SetUp() override {
        ModelContextTest::SetUp();
        ctx = ContextFor("*UIResDLLName: \"QXRESUS.DLL\"\n" + ModelLines());
        ASSERT_NE(ctx, nullptr);
        ASSERT_NE(ctx->work, nullptr);
    }

    SettingsContext* ctx = nullptr;
};
