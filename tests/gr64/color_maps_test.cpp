// Colour-rendering map selection and the map path line of the job header.
#include <cstring>
#include <memory>

#include "color_maps.h"
#include "job_pjl.h"
#include "qsvl/context.h"
#include "gr_fixture.h"
#include "qsvl/model_image.h"
#include "settings/item_access.h"

namespace {

class ColorMapsTest : public GrDriverTest {
protected:
    void SetUp() override {
        GrDriverTest::SetUp();
        Pdev p = Enable(AddReferencePrinter("QSVLC4525.PPD"));
        ASSERT_NE(p.record, nullptr);
        ctx = p.record->settings;
        Set(Item::zdmMachineTypeColor, 1);
        Set(Item::zdmAdjustMode, 0);
        Set(Item::zdmMediaType, 1);
    }
    void Set(WORD id, ULONG_PTR value) {
        CfgSetItemValue(ctx, id, value);
        ASSERT_EQ(CfgGetItemValue(ctx, id), value) << id;
    }
    // The maps of text, line art and image.
    std::string Maps() {
        std::string out;
        for (ColorMapObject o : {kMapObjectText, kMapObjectLine, kMapObjectImage})
            out += static_cast<char>('0' + GrSelectColorMap(ctx, o));
        return out;
    }
    // What the writer puts down for a node of this sub-key, with affixes "CRM=" and "\n".
    std::string Line(SHORT subKey) {
        BYTE node[kNodeSize] = {};
        BYTE affixes[kOptionCommandSize] = {};
        static const char prefix[] = "CRM=";
        static const char suffix[] = "\n";
        ImgPutPtr(affixes, 0, prefix);
        ImgPutPtr(affixes, 8, suffix);
        ImgPutPtr(node, kNodeOptionCommand, affixes);
        ImgPutU16(node, kNodeVariant, static_cast<WORD>(subKey));
        TemplateSink count;
        EXPECT_TRUE(GrWriteColorMapPath(ctx, nullptr, 0, reinterpret_cast<const ModelNode*>(node), &count));
        std::string text(static_cast<size_t>(count.position), '\0');
        TemplateSink write;
        write.buffer = text.data();
        write.capacity = count.position;
        EXPECT_TRUE(GrWriteColorMapPath(ctx, nullptr, 0, reinterpret_cast<const ModelNode*>(node), &write));
        EXPECT_EQ(write.position, count.position);
        EXPECT_FALSE(write.overflow);
        return text;
    }
    std::string DriverDir() { return U8(CfgGetDriverDir(ctx)); }

    SettingsContext* ctx = nullptr;
};

TEST_F(ColorMapsTest, ObjectKindFromSubKey) {
    EXPECT_EQ(GrColorMapObjectOf(0), kMapObjectText);
    EXPECT_EQ(GrColorMapObjectOf(1), kMapObjectLine);
    EXPECT_EQ(GrColorMapObjectOf(2), kMapObjectLine);
    EXPECT_EQ(GrColorMapObjectOf(3), kMapObjectImage);
    EXPECT_EQ(GrColorMapObjectOf(-1), kMapObjectImage);
}

TEST_F(ColorMapsTest, SelectionTable) {
    struct Case {
        ULONG_PTR mode;
        ULONG_PTR media;
        const char* maps;  // text, line art, image
    } cases[] = {
        // Without per-object matching an image takes any value but 0 and 1 as 2, so 131
        // (matching off) still names map 2 for images.
        {0, 1, "000"},   {131, 1, "002"},  {1, 1, "111"},   {128, 1, "112"}, {130, 1, "112"},
        {5, 1, "222"},   {129, 1, "222"},  {1, 2, "333"},   {128, 2, "334"}, {7, 2, "444"},
    };
    for (const Case& c : cases) {
        Set(Item::zdmColorMatchingMode, c.mode);
        Set(Item::zdmMediaType, c.media);
        EXPECT_EQ(Maps(), c.maps) << c.mode << " " << c.media;
    }
}

TEST_F(ColorMapsTest, PerObjectMatching) {
    Set(Item::zdmAdjustMode, 1);
    Set(Item::zdmColorMatchingMode, 1);
    Set(Item::wdmColorMatchingText, 128);
    Set(Item::wdmColorMatchingLine, 5);
    Set(Item::wdmColorMatchingImage, 131);
    EXPECT_EQ(Maps(), "120");
    Set(Item::wdmColorMatchingImage, 130);  // per object, an image value is taken as it is
    EXPECT_EQ(Maps(), "121");
    Set(Item::wdmColorMatchingText, 0);
    EXPECT_EQ(Maps(), "021");
}

TEST_F(ColorMapsTest, MonochromeMachineWritesNoMap) {
    Set(Item::zdmMachineTypeColor, 0);
    Set(Item::zdmColorMatchingMode, 1);
    EXPECT_EQ(Maps(), "000");
    Set(Item::zdmAdjustMode, 1);
    Set(Item::wdmColorMatchingText, 1);
    EXPECT_EQ(Maps(), "000");
    EXPECT_EQ(Line(0), "");
}

TEST_F(ColorMapsTest, PathLines) {
    // Colour matching 128 on media type 2: text and line art take map 3, images map 4.
    Set(Item::zdmColorMatchingMode, 128);
    Set(Item::zdmMediaType, 2);
    const std::string dir = DriverDir();
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(dir.back(), '\\');
    EXPECT_EQ(Line(0), "CRM=" + dir + "QV141CM3.vcm\n");
    EXPECT_EQ(Line(2), "CRM=" + dir + "QV141CM3.vcm\n");
    EXPECT_EQ(Line(7), "CRM=" + dir + "QV141CM4.vcm\n");
    // Per object, an image matching of 131 drops the image line only.
    Set(Item::zdmAdjustMode, 1);
    Set(Item::wdmColorMatchingText, 1);
    Set(Item::wdmColorMatchingImage, 131);
    EXPECT_EQ(Line(0), "CRM=" + dir + "QV141CM3.vcm\n");
    EXPECT_EQ(Line(3), "");
}

TEST_F(ColorMapsTest, FileNames) {
    EXPECT_EQ(GrColorMapFileName(141, 1), "QV141CM1.vcm");
    EXPECT_EQ(GrColorMapFileName(7, 4), "QV007CM4.vcm");
    EXPECT_EQ(GrColorMapFileName(12345, 2), "QV345CM2.vcm");
    EXPECT_EQ(GrColorMapFileName(-3, 2), "QV000CM2.vcm");
}

}  // namespace
