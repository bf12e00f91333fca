// Whole games through the headless backend, clicked by place.
#include <gtest/gtest.h>

#include "interaction/items.hpp"
#include "tests/support/harness.hpp"

namespace rv::test {
namespace {

TEST(Playthrough, ShortestPathReachesTheEnding) {
    Harness h;
    std::string why;
    ASSERT_TRUE(PlayShortestPath(h, &why)) << why;
    EXPECT_EQ(h.be.BoxTitles(),
              (std::vector<std::string>{"What's this??", "Taken!", "Taken!", "Taken!", "Taken!",
                                        "I couldn't believe it happened to me!!", "MMMMM, minty!", "Taken!",
                                        "Hey, that's a nice suit!", "Excellent!", "Taken!",
                                        "Right this way, sir!", "Congratulations!"}));
    EXPECT_TRUE(h.g.s.GameWon);
    EXPECT_TRUE(InvariantViolations(h.g).empty());
    // The ending is silent, and the main window is still open behind the ending window.
    ASSERT_NE(h.be.Playing(), nullptr);
    EXPECT_EQ(h.be.Playing()->file, "blank.wav");
    EXPECT_TRUE(h.g.F(FormId::MainForm).loaded);
    EXPECT_TRUE(h.g.F(FormId::FrmEnd).modal);
    EXPECT_FALSE(h.g.TakesInput(FormId::MainForm));
    // "GOOD BYE!" ends the program.
    const Form& end = h.g.F(FormId::FrmEnd);
    const Element& bye = end.elements.back();
    h.g.ClickAt(FormId::FrmEnd, (bye.left + bye.width / 2) / 15, (bye.top + bye.height / 2) / 15);
    EXPECT_TRUE(h.be.ended);
}

}  // namespace
}  // namespace rv::test
