// Fixture of the brush and drawing-state tests: a PDEV whose engine device knows the driver's
// DrvRealizeBrush, a target bitmap tied to it, pattern bitmaps, and the page data the state
// setters append.
#pragma once

#include <platform/ddi_control.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "device_record.h"
#include "driver_hooks.h"
#include "stream_chunks.h"
#include "gr_fixture.h"
#include "stream_take.h"

class BrushFixture : public GrDriverTest {
protected:
    using Bytes = std::vector<std::uint8_t>;

    void SetUp() override {
        GrDriverTest::SetUp();
        surfaces_ = PlatDdiLiveSurfaceCount();
        pdev_ = Enable(AddReferencePrinter("QSVLC4525.PPD")).record;
        ASSERT_NE(pdev_, nullptr);
        PlatDdiRegisterDevice(pdev_->hdev, reinterpret_cast<DHPDEV>(pdev_));
        const DRVFN fn{INDEX_DrvRealizeBrush, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(&DrvRealizeBrush))};
        PlatDdiRegisterDeviceHooks(pdev_->hdev, &fn, 1);
        target_ = Bitmap(64, 64, BMF_24BPP, BMF_TOPDOWN);
        ASSERT_NE(target_, nullptr);
        ASSERT_TRUE(EngAssociateSurface(target_->hsurf, pdev_->hdev, 0));
        ASSERT_EQ(target_->dhpdev, reinterpret_cast<DHPDEV>(pdev_));
        GrDiscardStream(&pdev_->stream);
    }
    void TearDown() override {
        PlatDdiFailBrushMemory(false);
        PlatDdiFailSurfaces(false);
        for (SURFOBJ* so : locked_) EngUnlockSurface(so);
        for (HSURF s : made_) EngDeleteSurface(s);
        if (pdev_ != nullptr) {
            PlatDdiRegisterDeviceHooks(pdev_->hdev, nullptr, 0);
            PlatDdiUnregisterDevice(pdev_->hdev);
        }
        EXPECT_EQ(PlatDdiLiveSurfaceCount(), surfaces_);
        GrDriverTest::TearDown();
    }

    // An engine bitmap, locked until the test ends.
    SURFOBJ* Bitmap(LONG cx, LONG cy, ULONG format, FLONG fl) {
        HBITMAP b = EngCreateBitmap(SIZEL{cx, cy}, 0, format, fl, nullptr);
        if (b == nullptr) return nullptr;
        auto s = reinterpret_cast<HSURF>(b);
        made_.push_back(s);
        SURFOBJ* so = EngLockSurface(s);
        locked_.push_back(so);
        return so;
    }
    // A pattern bitmap whose logical rows (top first) are the given bytes, stored top-down or
    // bottom-up.
    SURFOBJ* Pattern(LONG cx, LONG cy, ULONG format, const std::vector<Bytes>& rows, bool topDown = true) {
        SURFOBJ* so = Bitmap(cx, cy, format, topDown ? BMF_TOPDOWN : 0);
        if (so == nullptr) return nullptr;
        for (LONG y = 0; y < cy && y < static_cast<LONG>(rows.size()); ++y)
            if (!rows[static_cast<size_t>(y)].empty())
                std::memcpy(static_cast<BYTE*>(so->pvScan0) + static_cast<std::ptrdiff_t>(y) * so->lDelta,
                            rows[static_cast<size_t>(y)].data(), rows[static_cast<size_t>(y)].size());
        return so;
    }

    // What the page holds so far, then an empty stream.
    Bytes Take() { return TakeStream(pdev_); }
    // The next reservation of any size fails until Recover.
    void BreakStream() { ::BreakStream(pdev_); }
    void Recover() { RecoverStream(pdev_); }


    PrinterDevice* pdev_ = nullptr;
    SURFOBJ* target_ = nullptr;

private:
    std::vector<HSURF> made_;
    std::vector<SURFOBJ*> locked_;
    size_t surfaces_ = 0;
};
