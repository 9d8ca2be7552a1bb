// The helpers every front end shows the surface with: colour conversion at a
// whole scale, and the placement of the picture in a window of any size.
#include <vector>

#include "frontends/headless/headless.h"
#include "platform/frontend.h"
#include "platform/graph.h"
#include "platform/testing.h"
#include "support.h"
#include "torvelin.h"

namespace {

// The headless display, counting how often it is opened and closed.
class CountingDisplay : public platform::HeadlessDisplay {
public:
    explicit CountingDisplay(std::string_view keys)
        : HeadlessDisplay(script(keys), [](const platform::Pixels&, int, int) {}) {}
    bool open(std::string_view caption, std::string& why) override {
        ++opens;
        return HeadlessDisplay::open(caption, why);
    }
    void close() override {
        ++closes;
        HeadlessDisplay::close();
    }
    int opens = 0, closes = 0;

private:
    static std::vector<platform::ScriptStep> script(std::string_view keys) {
        std::vector<platform::ScriptStep> steps;
        std::string why;
        EXPECT_TRUE(platform::parseKeyScript(keys, steps, why)) << why;
        return steps;
    }
};

// Bodies that end each way a run can end, CloseGraph called or not.
int closesThenReturns() {
    int16_t d = 0, m = 0;
    WinGraph::InitGraph(d, m, "t");
    WinGraph::CloseGraph();
    return 0;
}
int closesTwiceThenHalts() {
    int16_t d = 0, m = 0;
    WinGraph::InitGraph(d, m, "t");
    WinGraph::CloseGraph();
    WinGraph::CloseGraph();
    throw platform::Halt{3, platform::HaltReason::Stopped};
}
int returnsOpen() {
    int16_t d = 0, m = 0;
    WinGraph::InitGraph(d, m, "t");
    return 4;
}
int opensClosesOpensAgain() {
    int16_t d = 0, m = 0;
    WinGraph::InitGraph(d, m, "t");
    WinGraph::CloseGraph();
    WinGraph::InitGraph(d, m, "t");
    return 0;
}

TEST(Contract, EveryOpeningOfTheDisplayIsClosedExactlyOnceHoweverTheRunEnds) {
    struct Case {
        const char* what;
        int (*body)();
        int status, opens, closes;
    } cases[] = {
        {"CloseGraph, then the body returns", closesThenReturns, 0, 1, 1},
        {"CloseGraph twice, then a Halt", closesTwiceThenHalts, 3, 1, 1},
        {"the body returns with the window open", returnsOpen, 4, 1, 1},
        {"opened again after CloseGraph", opensClosesOpensAgain, 0, 2, 2},
    };
    for (const Case& c : cases) {
        CountingDisplay display("");
        EXPECT_EQ(platform::runProgram(display, c.body), c.status) << c.what;
        EXPECT_EQ(display.opens, c.opens) << c.what;
        EXPECT_EQ(display.closes, c.closes) << c.what;
        EXPECT_FALSE(display.isOpen()) << c.what;
    }
    // The program itself: its stop entry (which closes the window and ends
    // normally), and a script that runs out of keys on the menu.
    tv::TempDir dir;
    tv::writeObservations(dir.path(), tv::days(30));
    const tv::fs::path here = tv::fs::current_path();
    tv::fs::current_path(dir.path());
    for (const std::string& keys : {tv::toMenu(1) + "up enter right left", tv::toMenu(1)}) {
        CountingDisplay display(keys);
        platform::HaltReason reason = platform::HaltReason::Stopped;
        platform::runProgram(display, torvelin::HOOFDPROGRAMMA, &reason);
        EXPECT_EQ(display.opens, 1) << keys;
        EXPECT_EQ(display.closes, 1) << keys << " (" << platform::describe(reason) << ")";
    }
    tv::fs::current_path(here);
}

TEST(Present, ConvertsEveryPaletteColourAtEveryFormatAndScale) {
    // A surface whose pixel (x, y) has colour (x + y) mod 16.
    auto pix = std::make_unique<platform::Pixels>();
    for (int y = 0; y < platform::HEIGHT; ++y)
        for (int x = 0; x < platform::WIDTH; ++x) (*pix)[y][x] = static_cast<uint8_t>((x + y) % 16);
    // The VGA palette, written out: Blue is #0000A8, Yellow #FCFC54, White #FCFCFC.
    const uint8_t rgb[16][3] = {{0, 0, 0},     {0, 0, 168},    {0, 168, 0},    {0, 168, 168},
                                {168, 0, 0},   {168, 0, 168},  {168, 84, 0},   {168, 168, 168},
                                {84, 84, 84},  {84, 84, 252},  {84, 252, 84},  {84, 252, 252},
                                {252, 84, 84}, {252, 84, 252}, {252, 252, 84}, {252, 252, 252}};
    struct Case {
        platform::PixelFormat format;
        int bytes;
        int r, g, b, a;  // offsets of the channels in a pixel, a = -1 for none
    } cases[] = {
        {platform::PixelFormat::RGB24, 3, 0, 1, 2, -1},
        {platform::PixelFormat::RGBA32, 4, 0, 1, 2, 3},
        {platform::PixelFormat::BGRA32, 4, 2, 1, 0, 3},
    };
    for (const Case& c : cases)
        for (int scale : {1, 2, 3}) {
            const size_t pitch = static_cast<size_t>(platform::WIDTH) * scale * c.bytes + 5;  // padded rows
            std::vector<uint8_t> out(pitch * platform::HEIGHT * scale, 0xEE);
            platform::convertSurface(*pix, c.format, scale, out.data(), pitch);
            for (int Y : {0, 1, scale * 240 + scale - 1, scale * 480 - 1})
                for (int X : {0, scale - 1, scale, scale * 321, scale * 640 - 1}) {
                    const uint8_t* p = &out[Y * pitch + static_cast<size_t>(X) * c.bytes];
                    const int colour = (X / scale + Y / scale) % 16;
                    ASSERT_EQ(p[c.r], rgb[colour][0]) << "red at " << X << "," << Y << " scale " << scale;
                    ASSERT_EQ(p[c.g], rgb[colour][1]) << "green at " << X << "," << Y << " scale " << scale;
                    ASSERT_EQ(p[c.b], rgb[colour][2]) << "blue at " << X << "," << Y << " scale " << scale;
                    if (c.a >= 0) {
                        ASSERT_EQ(p[c.a], 255) << "alpha at " << X << "," << Y;
                    }
                }
            // The padding after each row is left alone.
            EXPECT_EQ(out[pitch - 1], 0xEE);
            EXPECT_EQ(out[pitch * platform::HEIGHT * scale - 1], 0xEE);
        }
}

TEST(Present, LetterboxKeepsWholeScalesWhateverTheWindowSize) {
    struct Case {
        int w, h;
        platform::Placement want;
    } cases[] = {
        {640, 480, {1, 0, 0, 640, 480}},       {1280, 960, {2, 0, 0, 1280, 960}},
        {1279, 960, {1, 319, 240, 640, 480}},   // one pixel short of scale 2
        {1000, 300, {1, 180, -90, 640, 480}},   // squeezed by a tiling manager: cropped, never squashed
        {2000, 1000, {2, 360, 20, 1280, 960}},  // wide: black left and right
        {100, 100, {1, -270, -190, 640, 480}},
    };
    for (const Case& c : cases) {
        const platform::Placement p = platform::letterbox(c.w, c.h);
        EXPECT_EQ(p.scale, c.want.scale) << c.w << " x " << c.h;
        EXPECT_EQ(p.x, c.want.x) << c.w << " x " << c.h;
        EXPECT_EQ(p.y, c.want.y) << c.w << " x " << c.h;
        EXPECT_EQ(p.w, c.want.w) << c.w << " x " << c.h;
        EXPECT_EQ(p.h, c.want.h) << c.w << " x " << c.h;
    }
}

}  // namespace
