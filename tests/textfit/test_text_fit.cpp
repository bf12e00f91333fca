// Every text the game writes must show whole inside its element, in the game's
// font, at 100 % and on double-density screens: an item name, an answer or a
// dialogue line cut off is lost to the player.
//
// Each text is checked twice. Its layout (the game's own font, the window's own
// wrapping and inner box) must fit the element. And the real element widget is
// drawn with and without the text at ratios 1, 1.5 and 2: the pixels the text
// changes must lie inside the inner box, and at a higher ratio they must be the
// 1x text made larger, not small glyphs spread apart.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/main_form.hpp"
#include "dialogue/scripts.hpp"
#include "dialogue/texts.hpp"
#include "interaction/items.hpp"
#include "dialogue/dialogue.hpp"
#include "interaction/inventory.hpp"
#include "interaction/texts.hpp"
#include "platform/qt/form_window.hpp"
#include "platform/qt/game_text.hpp"
#include "platform/qt/qt_backend.hpp"
#include "scenes/room_texts.hpp"
#include "shell/windows.hpp"

namespace rv {
namespace {

using ui::GameFont;
using ui::LayoutText;
using ui::TextBox;

QString Q(const std::string& s) { return QString::fromStdString(s); }

const char* const kItems[] = {item::Coupon,     item::Wine, item::Ticket, item::WinTicket, item::Mints,
                              item::CreditCard, item::Ring, item::Rose,   item::LoungePass};

// Every answer the game writes into the message area.
std::vector<std::string> MessageAreaTexts() {
    std::vector<std::string> texts;
    auto collect = [&](auto tables) {
        for (const auto& t : tables)
            for (const auto& r : t.rows)
                if (r.text) texts.push_back(r.text);
    };
    collect(HotspotTables());
    collect(CloseUpTables());
    namespace it = txt::item;
    for (const char* t : {it::CouponLook, it::CouponUse, it::WineLook, it::WineUse, it::TicketLook, it::TicketScratch,
                          it::WinningLook, it::WinningUse, it::MintsLook, it::CardLook, it::CardUse, it::RingLook,
                          it::RingUse, it::RoseLook, it::RoseUse, it::PassLook, it::PassUse, txt::InventoryHint,
                          txt::clerk::TradeText})
        texts.push_back(t);
    using namespace txt;
    for (const char* clause : {self::BadBreathOldClothes, self::FreshBreathOldClothes, self::FreshBreathNewSuit})
        texts.push_back(std::string(self::Opening) + clause);
    for (const char* t : {room::Lobby, room::DsFront, room::Street, room::Clothing, room::Lounge, room::DsInside,
                          room::LoungeInside, room::Girl1Named, room::Girl1Unnamed, room::Girl2Named,
                          room::Girl2Unnamed, room::Girl3Named, room::Girl3Unnamed, room::Bargirl})
        texts.push_back(t);
    texts.push_back(std::string(room::Bar) + room::BarGirlHere);
    for (const char* s : {room::DanceTwoGirls, room::DanceOneGirl, room::DanceNoGirls})
        texts.push_back(std::string(room::Dance) + s);
    return texts;
}

// Every text that an element of a window can show: its designed caption, and
// what the game writes into it while playing.
std::map<int, std::vector<std::string>> TextsOf(const Form& form) {
    std::map<int, std::vector<std::string>> texts;
    for (int i = 0; i < static_cast<int>(form.elements.size()); ++i) {
        const Element& e = form.elements[i];
        if (e.kind != Kind::Button && e.kind != Kind::Label) continue;
        if (e.caption.find_first_not_of(' ') != std::string::npos) texts[i].push_back(e.caption);
    }
    if (form.id != FormId::MainForm) return texts;
    for (const char* name : kItems) {
        texts[CmdInv].push_back(name);
        for (int slot = 1; slot <= 6; ++slot) texts[Inv(slot)].push_back(name);
    }
    texts[Comments] = MessageAreaTexts();
    for (int id = 1; id <= 14; ++id)
        for (const ScriptLine& l : ScriptFor(id)) {
            texts[Dialog2].push_back(l.text);
            if (*l.speaker) texts[Dialog1].push_back(l.speaker);
        }
    return texts;
}

std::vector<Form> AllForms() {
    std::vector<Form> forms{MakeMainForm()};
    for (FormId id : {FormId::FrmStart, FormId::FrmHelp, FormId::FrmCredits, FormId::FrmAbout, FormId::FrmEnd})
        forms.push_back(MakeForm(id));
    return forms;
}

// A widget as the screen shows it at a device pixel ratio.
QImage Render(QWidget* w, qreal ratio) {
    QImage img((QSizeF(w->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    img.fill(QColor(255, 0, 255));
    w->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return img;
}

// What a text changes in a picture: the box of the changed pixels (device
// pixels) and their amount (each pixel weighted by how much it changed).
struct Ink {
    QRect box;
    double mass = 0;
};

Ink InkOf(const QImage& with, const QImage& without) {
    Ink ink;
    int x0 = with.width(), y0 = with.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < with.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(with.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(without.constScanLine(y));
        for (int x = 0; x < with.width(); ++x) {
            const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                    std::abs(qBlue(a[x]) - qBlue(b[x]))});
            if (d == 0) continue;
            ink.mass += d / 255.0;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    if (x1 >= 0) ink.box = QRect(QPoint(x0, y0), QPoint(x1, y1));
    return ink;
}

std::string Str(const QRect& r) {
    std::ostringstream s;
    s << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    return s.str();
}

class TextFit : public ::testing::Test {
protected:
    ui::QtBackend backend;
};

// The layout the window draws fits the element's inner box: every line as
// wide as the box at most, all lines as high as the box at most.
TEST_F(TextFit, EveryTextOfEveryWindowFitsItsElement) {
    {
        // The texts the game writes while playing are all gathered.
        const auto main = TextsOf(MakeMainForm());
        for (int e : {int(CmdInv), int(Inv(1)), int(Comments), int(Dialog1), int(Dialog2)})
            ASSERT_TRUE(main.count(e) && !main.at(e).empty()) << e;
    }
    for (const Form& form : AllForms()) {
        for (const auto& [i, texts] : TextsOf(form)) {
            const Element& e = form.elements[i];
            const QSize size(PixelBoxOf(e).width, PixelBoxOf(e).height);
            const QRect box = TextBox(e, size);
            bool overstrike = false;
            const QFont font = GameFont(e.font, &overstrike);
            for (const std::string& text : texts) {
                const ui::TextLayout l = LayoutText(font, box.width(), Q(text), e.align == Align::Center);
                const std::string where = form.name + "." + e.name + " \"" + text + "\"";
                for (const ui::TextLine& line : l.lines)
                    EXPECT_LE(line.width + (overstrike ? 1 : 0), box.width())
                        << where << ": the line \"" << line.text.toStdString() << "\" is too wide";
                EXPECT_LE(l.height, box.height()) << where << ": " << l.lines.size() << " lines of "
                                                  << l.lineHeight << " px in " << box.height() << " px";
            }
        }
    }
}

// The real widgets draw every text inside the inner box, and at ratios 1.5 and
// 2 as the 1x text scaled up.
TEST_F(TextFit, EveryTextIsDrawnWholeInsideItsMarginsAtEveryRatio) {
    for (Form form : AllForms()) {
        ui::FormWindow window(backend, form);
        for (const auto& [i, texts] : TextsOf(form)) {
            Element& e = form.elements[i];
            e.visible = true;
            e.enabled = true;  // as when the game shows it
            QWidget* w = window.ElementWidget(i);
            ASSERT_NE(w, nullptr);
            const QRect box = TextBox(e, w->size());
            for (const std::string& text : texts) {
                const std::string where = form.name + "." + e.name + " \"" + text + "\"";
                Ink one;
                for (const qreal ratio : {1.0, 1.5, 2.0}) {
                    e.caption = " ";
                    window.Sync(form);
                    const QImage blank = Render(w, ratio);
                    e.caption = text;
                    window.Sync(form);
                    const Ink ink = InkOf(Render(w, ratio), blank);
                    ASSERT_FALSE(ink.box.isEmpty()) << where << " draws nothing at " << ratio;
                    const QRect inner(QPoint(std::floor(box.left() * ratio), std::floor(box.top() * ratio)),
                                      QPoint(std::ceil((box.right() + 1) * ratio) - 1,
                                             std::ceil((box.bottom() + 1) * ratio) - 1));
                    EXPECT_TRUE(inner.contains(ink.box))
                        << where << " at ratio " << ratio << ": drawn at " << Str(ink.box) << ", inner box "
                        << Str(inner);
                    if (ratio == 1.0) {
                        one = ink;
                        continue;
                    }
                    // The same glyphs, each pixel of them `ratio` times as large.
                    const QRect expected(QPoint(std::floor(one.box.left() * ratio),
                                                std::floor(one.box.top() * ratio)),
                                         QPoint(std::ceil((one.box.right() + 1) * ratio) - 1,
                                                std::ceil((one.box.bottom() + 1) * ratio) - 1));
                    const int slack = 2;
                    EXPECT_TRUE(std::abs(ink.box.left() - expected.left()) <= slack &&
                                std::abs(ink.box.top() - expected.top()) <= slack &&
                                std::abs(ink.box.right() - expected.right()) <= slack &&
                                std::abs(ink.box.bottom() - expected.bottom()) <= slack)
                        << where << " at ratio " << ratio << ": drawn at " << Str(ink.box) << ", the 1x text at "
                        << Str(one.box) << " scaled up lies at " << Str(expected);
                    const double growth = ink.mass / one.mass / (ratio * ratio);
                    EXPECT_TRUE(growth > 0.75 && growth < 1.33)
                        << where << " at ratio " << ratio << ": the text has " << growth * ratio * ratio
                        << " times the ink of the 1x text, not " << ratio * ratio;
                }
            }
        }
    }
}

TEST_F(TextFit, ItemNamesReadWholeOnTheInventoryVerbButton) {
    // The widest item names need two lines on the 73 px button; each must break
    // at its words, not be cut at the button's edges.
    const Form form = MakeMainForm();
    const Element& inv = form.elements[CmdInv];
    const QRect box = TextBox(inv, QSize(73, 33));
    const QFont font = GameFont(inv.font);
    const ui::TextLayout coupon = LayoutText(font, box.width(), "Free Drink Coupon", true);
    ASSERT_EQ(coupon.lines.size(), 2u);
    EXPECT_EQ(coupon.lines[0].text, "Free Drink");
    EXPECT_EQ(coupon.lines[1].text, "Coupon");
    const ui::TextLayout ticket = LayoutText(font, box.width(), "Winning Lottery Ticket", true);
    ASSERT_EQ(ticket.lines.size(), 2u);
    EXPECT_EQ(ticket.lines[0].text, "Winning");
    EXPECT_EQ(ticket.lines[1].text, "Lottery Ticket");
    // Centred: as much room on the left as on the right, to a pixel.
    for (const ui::TextLine& l : ticket.lines) EXPECT_LE(std::abs(2 * l.x + l.width - box.width()), 1) << l.x;
}

// A window drawn at a zoom scales its painter: its text must come out exactly
// as on a screen of that density, the 1x text with every pixel a square.
TEST_F(TextFit, AZoomedPainterDrawsTheTextOfADenserScreen) {
    const QFont font = GameFont(Font{});
    const QRect box(3, 2, 67, 27);
    const ui::TextLayout layout = LayoutText(font, box.width(), "Winning Lottery Ticket", true);
    const auto draw = [&](qreal ratio, qreal zoom) {
        QImage img(QSize(73, 33) * int(ratio * zoom), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(ratio);
        img.fill(Qt::white);
        QPainter p(&img);
        p.scale(zoom, zoom);
        EXPECT_EQ(ui::TextScale(p), ratio * zoom);
        ui::PaintText(p, box, layout, font, Qt::black, false, true);
        p.end();
        img.setDevicePixelRatio(1);
        return img;
    };
    const QImage one = draw(1, 1);
    const QImage zoomed = draw(1, 3), dense = draw(3, 1), both = draw(1.5, 2);
    EXPECT_EQ(zoomed, dense);
    EXPECT_EQ(zoomed, both);
    EXPECT_EQ(zoomed, one.scaled(one.size() * 3));
}

// Message boxes draw their text and buttons in the game's font, whole, at
// every ratio; the box grows to hold the text.
TEST_F(TextFit, MessageBoxesUseTheGamesFontAndShowTheirTextWhole) {
    using namespace txt;
    const std::vector<std::pair<std::string, BoxKind>> boxes = {
        {bartender::TradeBox, BoxKind::Ok},  {ticket::TakeBox, BoxKind::Ok},     {can::MoveBox, BoxKind::Ok},
        {ring::TakeBox, BoxKind::Ok},        {strman::UseBox, BoxKind::Ok},      {card::TakeBox, BoxKind::Ok},
        {doorman::PassBox, BoxKind::Ok},     {roseman::UseBox, BoxKind::Ok},     {clerk::TradeBox, BoxKind::Ok},
        {txt::item::MintsEatBox, BoxKind::Ok},    {outcome::SuitBox, BoxKind::Ok},    {outcome::PassBox, BoxKind::Ok},
        {outcome::WonBox, BoxKind::Ok},
        {"This will restart the game, and all progress will be lost.  Are you sure you want to do this?",
         BoxKind::YesNo},
        {"Are you sure you want to exit?", BoxKind::YesNo},
    };
    const QFont game = GameFont(Font{});
    for (const auto& [text, kind] : boxes) {
        const auto box = ui::MakeMessageBox(nullptr, text, "Taken!", kind);
        box->show();
        QApplication::processEvents();
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(QFontInfo(label->font()).family().toStdString(), QFontInfo(game).family().toStdString()) << text;
        EXPECT_EQ(label->font().pixelSize(), game.pixelSize()) << text;
        const QRect r = label->contentsRect();
        const ui::TextLayout l = LayoutText(label->font(), r.width(), Q(text), false);
        EXPECT_LE(l.height, r.height()) << text;
        EXPECT_LE(l.width, r.width()) << text;

        std::vector<QWidget*> drawn{label};
        for (QAbstractButton* b : box->buttons()) {
            EXPECT_EQ(QFontInfo(b->font()).family().toStdString(), QFontInfo(game).family().toStdString())
                << b->text().toStdString();
            drawn.push_back(b);
        }
        for (QWidget* w : drawn) {
            // The widget with and without its text, at 1x and 2x.
            const QString saved = w == label ? label->text() : static_cast<QAbstractButton*>(w)->text();
            const auto setText = [&](const QString& t) {
                if (w == label) label->setText(t);
                else static_cast<QAbstractButton*>(w)->setText(t);
            };
            Ink ink[2];
            for (int k = 0; k < 2; ++k) {
                const qreal ratio = k + 1;
                setText(QString());
                const QImage blank = Render(w, ratio);
                setText(saved);
                ink[k] = InkOf(Render(w, ratio), blank);
            }
            ASSERT_FALSE(ink[0].box.isEmpty()) << saved.toStdString();
            EXPECT_NEAR(ink[1].box.height(), 2 * ink[0].box.height(), 2) << saved.toStdString();
            const double growth = ink[1].mass / ink[0].mass / 4;
            EXPECT_TRUE(growth > 0.75 && growth < 1.33) << saved.toStdString() << ": ink grew " << growth * 4;
        }
    }
}

}  // namespace
}  // namespace rv

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
