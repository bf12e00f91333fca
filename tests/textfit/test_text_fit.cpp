// Every text the game writes must fit the label it is written into, measured
// with the font the window really uses: a dialogue line or an answer cut off at
// the bottom would be lost to the player.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <string>
#include <vector>

#include "dialogue/scripts.hpp"
#include "interaction/responses.hpp"
#include "interaction/texts.hpp"
#include "scenes/room_texts.hpp"
#include "dialogue/texts.hpp"
#include "shell/windows.hpp"

namespace rv {
namespace {

QFont GameFont(int pixels, bool bold = false) {
    static const bool loaded = [] {
        QFontDatabase::addApplicationFont("/usr/share/wine/fonts/ms_sans_serif.ttf");
        return true;
    }();
    (void)loaded;
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Height of `text` wrapped at word boundaries into `width` pixels.
int WrappedHeight(const QFont& font, int width, const std::string& text) {
    const QFontMetrics fm(font);
    return fm.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, QString::fromStdString(text)).height();
}

TEST(TextFit, MeasuresWithTheGamesOwnFont) {
    EXPECT_EQ(QFontInfo(GameFont(13)).family(), QStringLiteral("MS Sans Serif"));
}

TEST(TextFit, EveryDialogueLineFitsThePanel) {
    // Dialog2: 3975 x 1575 twips, 9.75 points.
    const QFont font = GameFont(13);
    const int width = 3975 / 15, height = 1575 / 15;
    for (int id = 1; id <= 14; ++id) {
        int line = 1;
        for (const ScriptLine& l : ScriptFor(id)) {
            EXPECT_LE(WrappedHeight(font, width, l.text), height)
                << "conversation " << id << " line " << line << ": " << l.text;
            ++line;
        }
    }
    // Dialog1 holds one speaker label on one line.
    const QFontMetrics bold(GameFont(16, true));
    for (const char* label : {"YOU:", "GIRL:", "CHASTITY:", "JENNIFER:", "ROBBIE:"})
        EXPECT_LE(bold.horizontalAdvance(label), 3975 / 15);
}

TEST(TextFit, EveryAnswerFitsTheMessageArea) {
    // Comments: 7335 x 855 twips with a one-pixel border, 9.75 points.
    const QFont font = GameFont(13);
    const int width = 7335 / 15 - 4, height = 855 / 15 - 2;
    std::vector<std::string> texts;
    for (auto tables : {HotspotTables(), CloseUpTables()})
        for (const ResponseTable& t : tables)
            for (const Response& r : t.rows)
                if (r.text) texts.push_back(r.text);
    using namespace txt;
    for (const char* t : {item::CouponLook, item::CouponUse, item::WineLook, item::WineUse, item::TicketLook,
                          item::TicketScratch, item::WinningLook, item::WinningUse, item::MintsLook,
                          item::CardLook, item::CardUse, item::RingLook, item::RingUse, item::RoseLook,
                          item::RoseUse, item::PassLook, item::PassUse, InventoryHint, clerk::TradeText})
        texts.push_back(t);
    for (const char* clause : {self::BadBreathOldClothes, self::FreshBreathOldClothes, self::FreshBreathNewSuit})
        texts.push_back(std::string(self::Opening) + clause);
    for (const char* t : {room::Lobby, room::DsFront, room::Street, room::Clothing, room::Lounge, room::DsInside,
                          room::LoungeInside, room::Girl1Named, room::Girl1Unnamed, room::Girl2Named,
                          room::Girl2Unnamed, room::Girl3Named, room::Girl3Unnamed, room::Bargirl})
        texts.push_back(t);
    texts.push_back(std::string(room::Bar) + room::BarGirlHere);
    for (const char* s : {room::DanceTwoGirls, room::DanceOneGirl, room::DanceNoGirls})
        texts.push_back(std::string(room::Dance) + s);
    for (const std::string& t : texts) EXPECT_LE(WrappedHeight(font, width, t), height) << t;
}

TEST(TextFit, EveryLabelOfTheInformationAndEndingWindowsFits) {
    for (FormId id : {FormId::FrmHelp, FormId::FrmCredits, FormId::FrmAbout, FormId::FrmEnd}) {
        const Form f = MakeForm(id);
        for (const Element& e : f.elements) {
            if (e.kind != Kind::Label) continue;
            // Points to pixels at 96 dots per inch, as the window draws them.
            const int pixels = static_cast<int>(e.font.points * 96.0 / 72.0 + 0.5);
            const QFont font = GameFont(pixels, e.font.bold);
            EXPECT_LE(WrappedHeight(font, e.width / 15, e.caption), e.height / 15)
                << f.name << "." << e.name << ": " << e.caption;
        }
    }
}

}  // namespace
}  // namespace rv

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
