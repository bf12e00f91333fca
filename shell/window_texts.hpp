/*
 * Holds the fixed label texts of the help, music credits, about and ending windows, plus the words
 * of two title cards, as constexpr C strings. Each window has its own namespace, and each constant
 * is named after the label it fills. The numbers follow the labels, not the order of declaration.
 * In help, Label13 is declared between Label10 and Label11. In credits, Label11 sits among the
 * headings. In end, Label2 comes before Label1.
 */
#pragma once
// Fixed texts of the help, credits, about and ending windows, and what the title cards say.

namespace rv::txt {

// The quick reference: verbs and general information on the left, hints on the right.
// The labels are small, so each text is written to its label's box.
namespace help {
// Label1 is the window's title, while Label2, Label8 and Label11 are the section headings that end
// in a colon or stand alone.
inline constexpr const char* Label1 = "QUICK REFERENCE";
inline constexpr const char* Label2 = "Cursor Controls:";
inline constexpr const char* Label3 = "LOOK: Get a detailed description of an object.";
inline constexpr const char* Label4 = "TAKE: Take objects.";
// The escaped quotes put visible quotation marks into the label. Sentences in these texts are
// separated by two spaces.
inline constexpr const char* Label5 =
    "ACTION/USE: Manipulates objects.  Think of it as a \"do\" or \"use\" command.";
inline constexpr const char* Label6 = "TALK:  Talk to people and/or objects.";
inline constexpr const char* Label7 =
    "INVENTORY: For using stored items.  Clicking an item in the inventory list puts it into the "
    "inventory cursor control.";
inline constexpr const char* Label8 = "General Information:";
inline constexpr const char* Label9 =
    "Move the mouse over the game screen.  The cursor changes whenever it is over an object that "
    "can be manipulated.";
inline constexpr const char* Label10 =
    "Inventory items work just like objects in the game window.  Choose LOOK and click an item's "
    "name to look at it, or choose ACTION/USE to use or manipulate it.";
// Although declared here, Label13 keeps its own number. Only the name ties a text to its label, so
// reordering declarations changes nothing on screen.
inline constexpr const char* Label13 =
    "The left arrow moves you one screen to the left, the right arrow one screen to the right.  In "
    "a close-up, the return arrow takes you back to the previous screen.";
// Label11 heads the hints, and Label12 and Label14 through Label17 are the hint texts.
inline constexpr const char* Label11 = "Gameplay Hints:";
inline constexpr const char* Label12 = "You can't die in this game, so try everything and experiment freely!";
inline constexpr const char* Label14 =
    "Press the Examine Self button now and then.  Knowing your current state helps you solve the "
    "puzzles.";
inline constexpr const char* Label15 =
    "Whenever you take a new object, look at it right away: choose LOOK and click its name in the "
    "inventory list.  You'll often learn something useful about it.";
inline constexpr const char* Label16 =
    "Try ACTION/USE on your inventory items.  Some need a little extra handling before they're of "
    "any use.";
inline constexpr const char* Label17 = "When in doubt, ask yourself: what would a true ladies' man do?";
}  // namespace help

// The soundtrack: one heading per theme and the song that plays there.  All songs are ours.
namespace credits {
inline constexpr const char* Label1 = "MUSIC CREDITS";
// Five headings, Label2 to Label5 and Label11, face five song lines, Label6 to Label10. Label11 is
// declared with the headings though its number follows the songs.
inline constexpr const char* Label2 = "INTRODUCTION:";
inline constexpr const char* Label3 = "CLUB THEME:";
inline constexpr const char* Label4 = "STREET THEME:";
inline constexpr const char* Label5 = "9-ELEVEN THEME:";
inline constexpr const char* Label11 = "HELMSLEY'S THEME";
// Each song title is wrapped in escaped quotes so that the marks appear on screen.
inline constexpr const char* Label6 = "\"Neon Overture\" by Lenny Vox & the Neon Tubes";
inline constexpr const char* Label7 = "\"Strobe Heart\" by Lenny Vox & the Neon Tubes";
inline constexpr const char* Label8 = "\"Curbside Funk\" by Lenny Vox & the Neon Tubes";
inline constexpr const char* Label9 = "\"Aisle Nine Bossa\" by Lenny Vox & the Neon Tubes";
inline constexpr const char* Label10 = "\"Velvet Hour\" by Lenny Vox & the Neon Tubes";
}  // namespace credits

namespace about {
// The game's title, shown in capitals and in visible quotation marks.
inline constexpr const char* Label1 = "\"THE NEON NIGHTS OF ROCCO VELVET\"";
inline constexpr const char* Label2 = "Written, drawn and programmed by Velvet Static Games";
inline constexpr const char* Label3 = "Our Notes:";
inline constexpr const char* Label4 =
    "This game was inspired by the smooth-talking heroes of late-night movies, and by the "
    "adventure games we grew up with.";
inline constexpr const char* Label5 =
    "It was made as part of a course on game design.  It is meant for entertainment and education "
    "only, and it is strictly a non-profit project.";
}  // namespace about

// The ending window.
namespace end {
// Label2 and Label3 are the all-capitals lines. Label1, Label4 and Label5 are the three paragraphs
// of the ending story.
inline constexpr const char* Label2 = "YOU HAVE WON!";
inline constexpr const char* Label1 =
    "Rocco Velvet and the lovely Jennifer drove home together that night and planned a date for the "
    "following Thursday.  That date grew into a steady relationship, and everything turned out "
    "happily ever after.";
inline constexpr const char* Label4 =
    "Of course, if a second Rocco Velvet game ever comes out, our hero will have to be single "
    "again, so Jennifer must leave the story somehow.  Maybe she gets killed off, soap-opera "
    "style.  Or maybe her long-lost evil twin shows up and takes her place!";
inline constexpr const char* Label5 =
    "But that worry can wait.  For now, everything is just super.  Well done, you rule!";
inline constexpr const char* Label3 = "THANKS FOR PLAYING!";
}  // namespace end

// What the two text-bearing title cards read; the cards themselves are pictures.
namespace start {
// Only these two cards need text. The third card and the loading card have no entry here.
inline constexpr const char* Title1Credit = "Velvet Static Games";
inline constexpr const char* Title2Label = "NIGHT OWL";
}  // namespace start

}  // namespace rv::txt
