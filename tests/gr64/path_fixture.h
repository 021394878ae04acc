// Fixture of the path, clip and span tests: the brush fixture's PDEV and target surface, the
// whole page as it is built (every chunk of the stream), and a walk over its records.
#pragma once

#include <platform/ddi_control.h>

#include <cstdint>
#include <vector>

#include "brush_fixture.h"
#include "state_clip.h"
#include "stream_chunks.h"

namespace path_test {

struct PageRecord {
    std::uint8_t opcode;
    std::vector<std::uint8_t> bytes;
};

inline std::uint32_t Get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::int32_t GetS32(const std::uint8_t* p) { return static_cast<std::int32_t>(Get32(p)); }
inline std::int16_t GetS16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}

// The records of a page, cut by each record's own length; an unknown opcode or a length that
// leaves the page ends the walk with a record of opcode 0.
inline std::vector<PageRecord> Records(const std::vector<std::uint8_t>& page) {
    std::vector<PageRecord> out;
    size_t i = 0;
    while (i < page.size()) {
        const std::uint8_t* r = page.data() + i;
        const size_t left = page.size() - i;
        size_t n = 0;
        switch (r[0]) {
            case 0x10: case 0x11: case 0x12: case 0x13:
                n = left >= 8 ? Get32(r + 4) : 0;
                break;
            case 0x30: n = r[1]; break;
            case 0x31: case 0x32: case 0x34: case 0x35: case 0x37: n = 4; break;
            case 0x33: case 0x36: n = 8; break;
            case 0x40: n = left >= 6 ? (6 + (r[4] | r[5] << 8) + 3) & ~size_t{3} : 0; break;
            default: n = 0;
        }
        if (n == 0 || n > left) {
            out.push_back(PageRecord{0, {}});
            break;
        }
        out.push_back(PageRecord{r[0], std::vector<std::uint8_t>(r, r + n)});
        i += n;
    }
    return out;
}

inline std::vector<std::uint8_t> Opcodes(const std::vector<PageRecord>& records) {
    std::vector<std::uint8_t> out;
    for (const PageRecord& r : records) out.push_back(r.opcode);
    return out;
}

}  // namespace path_test

class PathFixture : public BrushFixture {
protected:
    void SetUp() override {
        BrushFixture::SetUp();
        if (pdev_ == nullptr) return;
        if (pdev_->clipCache == nullptr) pdev_->clipCache = GrCreateClipCache(pdev_);
        pdev_->resolution = 600;
        PlatDdiResetPathCalls();
        livePaths_ = PlatDdiLiveEnginePathCount();
    }
    void TearDown() override {
        PlatDdiFailClipPaths(false);
        EXPECT_EQ(PlatDdiLiveEnginePathCount(), livePaths_);
        BrushFixture::TearDown();
    }

    // Every chunk of the page so far, then an empty stream.
    Bytes TakeAll() {
        CommandStream& s = pdev_->stream;
        Bytes out;
        for (StreamChunk* c = s.first; c != nullptr; c = c->next)
            out.insert(out.end(), reinterpret_cast<BYTE*>(c + 1), c->pos);
        GrDiscardStream(&s);
        return out;
    }
    std::vector<path_test::PageRecord> TakeRecords() { return path_test::Records(TakeAll()); }

    // A rectangle of whole dots as one closed subpath of four lines.
    static void AddRect(PlatPath& path, LONG l, LONG t, LONG r, LONG b) {
        path.MoveTo(PlatFix(l, t));
        path.LineTo({PlatFix(r, t), PlatFix(r, b), PlatFix(l, b), PlatFix(l, t)});
        path.Close();
    }

private:
    size_t livePaths_ = 0;
};
