// The slot window's labels must hold what a slot can say: the longest name, the
// longest place, the three longest things Rocco can carry, and every reason a
// slot can be damaged. Measured with the font the window draws them in.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <string>
#include <vector>

#include "interaction/items.hpp"
#include "platform/qt/form_window.hpp"
#include "platform/qt/game_text.hpp"
#include "shell/saves.hpp"
#include "shell/windows.hpp"

namespace rv {
namespace {

// Laid out as the window lays it out: the game's font, the element's inner
// box, wrapped at word breaks; every line as wide as the box at most, all of
// them as high.
bool Fits(const Element& e, const std::string& text) {
    const QSize size(PixelBoxOf(e).width, PixelBoxOf(e).height);
    const QRect box = ui::TextBox(e, size);
    bool overstrike = false;
    const QFont font = ui::GameFont(e.font, &overstrike);
    const ui::TextLayout l =
        ui::LayoutText(font, box.width(), QString::fromStdString(text), e.align == Align::Center);
    for (const ui::TextLine& line : l.lines)
        if (line.width + (overstrike ? 1 : 0) > box.width()) return false;
    return l.height <= box.height();
}

TEST(SaveTextFit, TheFullestSlotFits) {
    const Form f = MakeSlotsForm();
    const Element& label = f.elements[SlotLabel(8)];
    std::vector<std::string> items = {item::Coupon, item::Wine, item::Ticket, item::WinTicket, item::Mints,
                                      item::CreditCard, item::Ring, item::Rose, item::LoungePass};
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    CheckedSave save;
    // The widest name the game keeps: wide letters, in words, as long as allowed.
    save.name = "WWWWWWW MMMMMMM WWWWWWW MMMMMM";
    ASSERT_EQ(save.name.size(), static_cast<size_t>(kSaveNameMax));
    save.when = "2026-12-13 21:45";
    save.items = {items[0], items[1], items[2]};
    for (int room = RoomBar; room <= RoomBargirl; ++room) {
        save.state.CurrentRoom = static_cast<std::int16_t>(room);
        EXPECT_TRUE(Fits(label, SlotLabelText(8, &save, false))) << SlotLabelText(8, &save, false);
    }
    EXPECT_TRUE(Fits(label, SlotLabelText(8, nullptr, true)));
}

TEST(SaveTextFit, EveryReasonForADamagedSlotFits) {
    const Form f = MakeSlotsForm();
    const Element& label = f.elements[SlotLabel(8)];
    // A save, damaged in every way the loader tells apart.
    const std::string good = "Rocco Velvet saved game\nformat: 1\nname: \"x\"\nchecksum: 00000000\n";
    const std::vector<std::string> damaged = {
        "", "Rocco", "GIF89a", std::string(70000, 'x'), "Rocco Velvet saved game\r\nformat: 1\r\n",
        "Rocco Velvet saved game\nformat: 9\n", "Rocco Velvet saved game\nformat: one\n", good,
    };
    std::vector<std::string> reasons;
    for (const std::string& d : damaged) reasons.push_back(CheckSave(d).problem);
    reasons.push_back("the file can't be read (Permission denied)");
    reasons.push_back("\"menuMusicOff.checked\" is not something a save holds");
    reasons.push_back("\"DFfloorGreen.enabled\" holds something the game doesn't know");
    reasons.push_back("the game in it doesn't add up: the Winning Lottery Ticket in the pockets doesn't fit the story");
    reasons.push_back("the game in it doesn't add up: the dance floor's lights are in no phase of the light show");
    reasons.push_back("the game in it doesn't add up: the window doesn't fit the story (DFfloorGreen.visible)");
    for (const std::string& why : reasons) {
        CheckedSave bad;
        bad.fault = savefile::Fault::Corrupt;
        bad.problem = why;
        EXPECT_FALSE(why.empty());
        EXPECT_TRUE(Fits(label, SlotLabelText(8, &bad, false))) << SlotLabelText(8, &bad, false);
    }
}

TEST(SaveTextFit, TheHeadingAndHintFit) {
    const Form f = MakeSlotsForm();
    for (const char* hint : {txt::saving::SaveHint, txt::saving::LoadHint})
        EXPECT_TRUE(Fits(f.elements[LblSlotsHint], hint)) << hint;
    for (const char* heading : {txt::saving::SaveHeading, txt::saving::LoadHeading}) EXPECT_TRUE(Fits(f.elements[LblSlotsHeading], heading));
}

}  // namespace
}  // namespace rv

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
