/*
 * Holds the game's readable lines as constexpr C strings: shared answers, the item slots' LOOK and
 * USE lines, Examine Self's opening and clauses, and each scene object's lines in its own
 * namespace. The hotspot tables, the item table and Examine Self's table point at them by name.
 * Every text named with Box is shown through ShowMessageBox; the rest go to the Comments caption.
 */
#pragma once
// Every line the hero reads when he pokes at an object, an item or himself outside a close-up.

namespace rv::txt {

// Answers shared by several hotspots; each stays one text so they never drift apart.
inline constexpr const char* GirlRefusal = "You can't just take her!";
// TALK on the same four girls; talking happens only inside a close-up, which USE opens.
inline constexpr const char* ApproachFirst = "If you want to speak to her, you'll have to approach her first.";
// INV on the second dance-floor girl and the lounge girl; the other two have their own INV lines.
inline constexpr const char* TalkFirst = "She doesn't even know you're here.  Try talking to her first.";
// INV on scene things: the ticket, the ring, the clothing store door, the credit card and the
// mints on the counter.
inline constexpr const char* NoEffect = "That doesn't do anything.";
// INV on the convenience store's counter, sign and magazine rack.
inline constexpr const char* DoesNothing = "That does nothing.";
// INV on the lounge door and the convenience store door.
inline constexpr const char* NothingSpecial = "That doesn't do anything special.";
// Written by Inv_Click when a slot is clicked under INVENTORY or TALK. Because AddItem clicks the
// new slot, a trade made under INVENTORY leaves this in Comments unless its action writes another
// caption afterwards.
inline constexpr const char* InventoryHint = "(Inventory items only work with the LOOK and ACTION/USE functions.)";

// The nine inventory items: LOOK and ACTION / USE on their slots.
namespace item {
// Inv_Click writes an item's Look line under LOOK, and its Use line under USE when the item's kind
// is Text.
inline constexpr const char* CouponLook = "This coupon is good for one free drink at the bar.  Cheers!";
// Using the coupon only writes this; the trade itself is INV on the bartender.
inline constexpr const char* CouponUse = "This is good for tonight only.";
inline constexpr const char* WineLook = "It is a cold glass of White Zinfandel.";
// Text kind, so USE leaves the wine in its slot.
inline constexpr const char* WineUse = "Don't drink it!  Somebody else might want this more than you do.";
// Shown while the slot still carries the plain ticket's name.
inline constexpr const char* TicketLook =
    "It's an instant lottery ticket.  It hasn't been scratched yet, so it might be a winner!";
// The only Scratch text. After writing it, Inv_Click renames the slot and the inventory button to
// the winning ticket.
inline constexpr const char* TicketScratch =
    "You scratch off the ticket and... you win!  It's worth two whole dollars!";
// Reached once scratching has renamed the slot; the clerk's INV row trades it for the mints.
inline constexpr const char* WinningLook =
    "This baby is worth a LOT of money!  Find a place to cash it in and you're set for life.";
// Text kind, so using the winning ticket again only repeats this.
inline constexpr const char* WinningUse = "You've already played it.  Now go and cash it in somewhere!";
// LOOK on the mints in a slot; the box on the counter answers with mints::Look instead.
inline constexpr const char* MintsLook = "A box of breath mints.  They look fresh and pepperminty.";
// The only Eat text. It is shown in a box titled MMMMM, minty! after the mints are removed and
// BreathFresh is set.
inline constexpr const char* MintsEatBox =
    "You cram a handful of the extra-strong mints into your mouth.  Your eyes water, but now your "
    "breath is minty fresh!";
// The owner's name is the clue that points back to the dance floor.
inline constexpr const char* CardLook =
    "It's a gold credit card.  It reads DAWN MONTCLAIR, card number 5120 7734 0091 2468.";
// Text kind: USE on the card only writes this, and the card stays in its slot.
inline constexpr const char* CardUse =
    "Don't even think about passing this card off as your own.  But if you find its owner, things "
    "could get interesting...";
// The slot's lines for the ring; before it is taken, the scene object answers with ring::Look.
inline constexpr const char* RingLook = "It's a beautiful diamond ring!";
inline constexpr const char* RingUse = "You study the ring closely.  The diamond looks genuine, all right.";
inline constexpr const char* RoseLook = "A rose is a rose is a rose.  (In other words, it's a rose.)";
// Text kind: the rose stays in its slot after this.
inline constexpr const char* RoseUse = "You take a deep whiff of the rose.  Delightful!";
// The pass works through INV on the doorman, not through USE.
inline constexpr const char* PassLook =
    "It's a guest pass to Helmsley's Lounge.  It lets a non-member in, tonight only.";
inline constexpr const char* PassUse = "The pass says it's valid tonight only.  Better make it count!";
}  // namespace item

// Examine Self: the opening runs straight into one of the clauses, which bring their own space.
namespace self {
// CmdSelf_Click starts from this and appends the first clause whose flags match BreathFresh and
// WearingNewSuit; with no match, the caption is the opening alone.
inline constexpr const char* Opening = "You examine yourself carefully.  You find that";
// BreathFresh and WearingNewSuit both false.
inline constexpr const char* BadBreathOldClothes =
    " your breath is very bad, and your clothes are outdated and absurd.";
// BreathFresh true and WearingNewSuit false; eating the mints is what sets BreathFresh.
inline constexpr const char* FreshBreathOldClothes =
    " your breath smells fresh, although your clothes are still outdated and absurd.";
// Both flags true.
inline constexpr const char* FreshBreathNewSuit =
    " your breath smells very fresh, and your suit is very stylish and classy!";
}  // namespace self

// ---- The club: bar, lobby and dance floor.

namespace bartender {
inline constexpr const char* Look = "Apparently this weirdo is the bartender.  Scary, isn't it?";
inline constexpr const char* Take = "Don't take the bartender.  He's fine right where he is.";
// USE while WineOrdered is false; the coupon is spent through INV, so this line stays until that
// trade.
inline constexpr const char* UseNoMoney =
    "You don't have any money, so you can't buy a drink.  If only there were some way around "
    "that...  (And no, stealing one is not an option.)";
// USE once the trade has set WineOrdered; the two USE rows are complements, so exactly one of them
// answers.
inline constexpr const char* UseEnough =
    "You start toward the bartender, then decide that one drink tonight is plenty.";
// Shown in a box titled Taken! after the coupon's slot has been replaced by the wine.
inline constexpr const char* TradeBox =
    "You hand over the coupon and order a glass of white wine.  On second thought, you decide not to "
    "drink it.  You'll save it for someone special.";
// INV holding anything but the coupon, since the coupon row is tested first.
inline constexpr const char* InvOther = "The bartender doesn't need that.";
inline constexpr const char* Talk =
    "You tell the bartender all about your life's problems.  He polishes a glass and looks very, "
    "very bored.";
}  // namespace bartender

namespace barfront {
// Every verb on the bar front has one fixed line, with no condition and no action; the ashtray and
// the pool table below work the same way.
inline constexpr const char* Look =
    "It's a sturdy wooden bar.  Built to last, unlike most of the romances started in front of it.";
inline constexpr const char* Take = "Yeah right, as if you can lift it!!!";
inline constexpr const char* Use =
    "You search the surface of the bar for clues.  Too bad, all you find is a sticky spot.";
inline constexpr const char* Inv =
    "You put it on the bar, then take it back a few seconds later.  The bartender applauds.";
inline constexpr const char* Talk = "You speak to the bar.  Thankfully, it doesn't answer.";
}  // namespace barfront

namespace ashtray {
inline constexpr const char* Look = "This is a small ashtray.";
inline constexpr const char* Take = "You don't need to take the ashtray.";
inline constexpr const char* Use =
    "You pick up the ashtray and find a cigarette butt inside.  Nice butt!  (Ha ha ha!)";
inline constexpr const char* Inv = "Don't put that in the ashtray, it's filthy in there!";
inline constexpr const char* Talk = "You speak to the ashtray.  Thankfully, it doesn't answer back.";
}  // namespace ashtray

namespace pool {
inline constexpr const char* Look = "It's a pool table, and a rather old one at that.";
inline constexpr const char* Take = "You can't lift a pool table, I'm sorry.";
inline constexpr const char* Use =
    "Don't play billiards now.  You came here to meet girls, not to fiddle with balls all night.  "
    "(Sorry, we couldn't resist.)";
inline constexpr const char* Inv =
    "You put it on the pool table, then take it back a few seconds later.  Very productive.";
inline constexpr const char* Talk = "Don't talk to the pool table.  It doesn't like you.";
}  // namespace pool

namespace bargirl {
// The bar girl's own LOOK and INV lines; her TAKE and TALK use the shared lines.
inline constexpr const char* Look = "This girl is just hanging around the bar, all by her lonesome.";
inline constexpr const char* Inv =
    "She doesn't even know you're here.  You must approach her before you can give her anything.";
}  // namespace bargirl

namespace ticket {
// LOOK on the ticket in the club, until TakeTicket hides it.
inline constexpr const char* Look =
    "The gold-digging girl seems to have dropped an instant lottery ticket.  It's brand new and "
    "hasn't been scratched yet.";
// Box titled Taken!, shown after the ticket is hidden, HasLotteryTicket is set and the ticket is
// in a slot.
inline constexpr const char* TakeBox =
    "You take the instant lottery ticket.  Go ahead and scratch it, you may already be a winner!";
// USE on the ticket in the scene; scratching is USE on its slot instead.
inline constexpr const char* Use = "You can't do anything with it until you take it.";
inline constexpr const char* Talk = "You talk to the ticket.  There is no response.";
}  // namespace ticket

namespace can {
// The can's LOOK stays the same after it has been moved.
inline constexpr const char* Look =
    "It's a small garbage can, standing about six inches from the wall.  There's a lot of dirt and "
    "dust behind it.";
inline constexpr const char* Take =
    "You can't take the trash can.  It would be awkward to lug it around on your back all night.";
inline constexpr const char* MoveBox =
    "You slide the trash can aside.  You seem to have uncovered something!";
// USE once TrashCanMoved is set, so the can moves only once.
inline constexpr const char* UseAgain = "You already moved it once.  There's no need to do it again.";
inline constexpr const char* Inv = "Don't throw that away, it might be important!";
inline constexpr const char* Talk =
    "Please don't talk to inanimate objects.  It makes you look even more desperate than you "
    "already are.";
}  // namespace can

namespace ring {
// Lines of the Ring element, which MoveCan enables and shows, until TakeRing hides it.
inline constexpr const char* Look = "You have uncovered a luxurious diamond ring!";
inline constexpr const char* TakeBox = "You take the diamond ring.";
inline constexpr const char* Use = "You need to pick it up before you can do anything with it.";
inline constexpr const char* Talk = "You talk to this object.  There is no response.";
}  // namespace ring

namespace dfgirl1 {
inline constexpr const char* Look = "This girl is very pretty.  Go over and talk to her!";
inline constexpr const char* Inv = "She doesn't even know you're here.  You'll have to approach her.";
}  // namespace dfgirl1

namespace dfgirl2 {
inline constexpr const char* Look = "Hey, this girl's really cute!";
}  // namespace dfgirl2

// ---- The street, the clothing store front and the lounge.

namespace strman {
inline constexpr const char* Look =
    "This man works for Degenerate's.  He flags people down and hands out some sort of tickets or "
    "passes.";
inline constexpr const char* Take =
    "You don't need to take him.  But maybe you should grab one of whatever he's handing out.";
// Box shown after GetCoupon has hidden the man, so the coupon can be had only once.
inline constexpr const char* UseBox =
    "The man hands you a coupon for a free drink at Degenerate's bar, then wanders off down the "
    "street.";
inline constexpr const char* Inv = "Don't give that to him.";
inline constexpr const char* Talk =
    "He explains that he works for Degenerate's bar and gives away coupons for free drinks.  Free "
    "drinks, Rocco!";
}  // namespace strman

namespace strdoor {
// USE on this door has no text: EnterClub changes the scene to the lobby.
inline constexpr const char* Look =
    "This door leads back into the club.  It's still open, so you can go back in if you want.";
inline constexpr const char* Take = "You can't take the door.  It's hinged on way too tightly.";
inline constexpr const char* Inv =
    "You try to unlock the door with it.  Then you remember that the door isn't locked, and that "
    "thing doesn't unlock doors anyway.";
inline constexpr const char* Talk = "Please don't talk to the door!";
}  // namespace strdoor

namespace csdoor {
// This door answers every verb with text only; none of its rows changes the scene.
inline constexpr const char* Look =
    "This door leads into the clothing store, but a sign on it reads CLOSED.  It's late, they must "
    "have closed hours ago.";
inline constexpr const char* Take =
    "You consider taking the door off its hinges.  Then you realize how absurd that is.";
inline constexpr const char* Use = "The door is locked, you can't go inside!";
inline constexpr const char* Talk =
    "You shout at the door: \"OPEN UP, NOW!\"  Nothing happens.  Any other bright ideas?";
}  // namespace csdoor

namespace card {
// LOOK on the card in the scene, until TakeCard hides it.
inline constexpr const char* Look = "It's a credit card.  Someone must have dropped it.";
inline constexpr const char* TakeBox =
    "You pick up the credit card.  You decide to hold on to it for now.";
inline constexpr const char* Use = "You can't do anything with this item until you take it.";
inline constexpr const char* Talk =
    "It's fine to talk to yourself.  Just don't start answering yourself, too.";
}  // namespace card

namespace ldoor {
// LookGuarded and LookOpen are chosen by DoormanAdmits, which only ShowPass sets.
inline constexpr const char* LookGuarded = "This door leads into Helmsley's, but it's guarded.";
inline constexpr const char* LookOpen =
    "This door leads into Helmsley's.  The doorman has stepped aside, so you may enter.";
inline constexpr const char* Take = "Don't try to take the door.";
// USE while not admitted; once admitted, USE enters the lounge without a text.
inline constexpr const char* UseBlocked = "You can't go in yet.  The doorman is blocking the way.";
inline constexpr const char* Talk =
    "Please don't talk to the door.  The doorman might hear you, and then he'd have to kill you.";
}  // namespace ldoor

namespace doorman {
inline constexpr const char* LookGuarding =
    "This guy seems pretty mean.  He guards the door and only lets certain people into the lounge.";
inline constexpr const char* LookAdmitted =
    "He has seen your guest pass and no longer stops you from going in.";
inline constexpr const char* Take = "The doorman's not budging!";
inline constexpr const char* Use = "Don't grope the doorman.";
// Box titled Right this way, sir!, shown after ShowPass sets DoormanAdmits and moves the doorman
// left.
inline constexpr const char* PassBox =
    "You flash the lounge pass.  The doorman looks it over, steps aside and says, \"Welcome to "
    "Helmsley's, sir.\"";
// INV holding anything but the lounge pass.
inline constexpr const char* InvOther = "Bribes won't work on this guard!";
// TALK is chosen by DoormanAdmits, just as LOOK is.
inline constexpr const char* TalkGuarding =
    "You ask the doorman what it takes to get into Helmsley's.  \"Members with a pass only.  It's "
    "exclusive, pal, and you're not on the list.\"";
inline constexpr const char* TalkAdmitted =
    "You give the doorman your usual speech about solving the world's problems.  He smiles "
    "politely.";
}  // namespace doorman

namespace lgirl {
inline constexpr const char* Look =
    "This girl seems to be standing here all alone, and she's not having a good time.";
}  // namespace lgirl

// ---- The convenience store, outside and in.

namespace dsdoor {
// USE on this door enters the store through EnterStore, without a text.
inline constexpr const char* Look = "This door leads into the convenience store.  How convenient!";
inline constexpr const char* Take =
    "Things get stolen from this place all the time, but it's not up to you to steal the door.";
inline constexpr const char* Talk =
    "You talk to the door and it tells you to shut up.  Then you remember that doors can't talk.";
}  // namespace dsdoor

namespace roseman {
inline constexpr const char* Look =
    "This man looks very scary, yet he's handing out flowers of some sort.";
inline constexpr const char* Take =
    "Don't take this man.  Although you might want what he's giving away...";
// Box shown after GetRose has hidden the man, so there is only one rose.
inline constexpr const char* UseBox =
    "He hands you a rose and thanks you on behalf of the Ministry of Lost Souls.  Then he walks off "
    "into the darkness from which he came.";
inline constexpr const char* Inv =
    "You don't need to give this man anything.  He doesn't believe in material things.";
inline constexpr const char* Talk =
    "He explains that he represents the Ministry of Lost Souls, and urges you to take a rose as a "
    "token of his love for mankind.";
}  // namespace roseman

namespace clerk {
inline constexpr const char* Look =
    "This is the clerk.  He looks really strange.  Years of the late shift have taken their toll.";
inline constexpr const char* Take = "Nah, he's already taken!";
inline constexpr const char* Use = "Don't grope the clerk.  He doesn't like that.";
// Goes to Comments and stays there after TradeBox's box closes.
inline constexpr const char* TradeText =
    "You hand the clerk your winning ticket and he offers you two bucks.  You'd rather take the "
    "prize in store credit, namely the breath mints.  He shrugs and hands them over.";
inline constexpr const char* TradeBox =
    "Instead of two dollars in cold, hard cash, you trade the ticket for the breath mints.  You "
    "pocket them.";
// INV with the ticket still unscratched: the winning-ticket row comes first, so this answers only
// while the slot reads the plain ticket's name.
inline constexpr const char* InvUnscratched =
    "If this ticket were a winner, you could give it to him.  But you haven't played it yet.  "
    "Scratch it first!";
// INV holding anything that is neither ticket.
inline constexpr const char* InvOther = "He doesn't need that.";
inline constexpr const char* Talk =
    "You talk to the clerk for a while.  He doesn't seem to care about anything you say.";
}  // namespace clerk

namespace counter {
// The counter's LOOK does not change after the mints are traded.
inline constexpr const char* Look =
    "The counter holds a box of breath mints for sale.  The clerk stands behind it.";
inline constexpr const char* Take = "It's impossible to lift the counter!";
inline constexpr const char* Use =
    "You try to use the counter as a magical transporter.  Sadly, you're still here.";
inline constexpr const char* Talk = "You start talking to the counter.  The clerk laughs at you.";
}  // namespace counter

namespace sign {
inline constexpr const char* Look = "The sign reads 'LOTTERY TICKETS REDEEMED HERE'.";
inline constexpr const char* Take = "You don't need it.  And even if you did, you couldn't reach it.";
inline constexpr const char* Use =
    "You consider distracting the clerk, stealing the sign and hanging it in your den.  But you're "
    "too lazy.";
inline constexpr const char* Talk =
    "You say hello to the sign, and it answers!  Oh wait, no, that was just the clerk calling you "
    "an idiot.";
}  // namespace sign

namespace rack {
inline constexpr const char* Look =
    "A magazine rack full of tabloids, trucker and wrestling magazines, crossword books and more.";
inline constexpr const char* Take =
    "Don't take any magazines.  There's no time for reading tonight.";
inline constexpr const char* Use =
    "You pick up a tabloid and read all about celebrity sightings and the aliens living in the "
    "White House.";
inline constexpr const char* Talk =
    "Don't talk to the magazines!  THE BIKINI GIRL ON THAT CAR MAGAZINE CAN'T HEAR YOU, SHE'S "
    "PRINTED PAPER!!!";
}  // namespace rack

namespace mints {
// The box of mints on the counter, a separate element from the mints in a slot;
// TradeTicketForMints hides it.
inline constexpr const char* Look =
    "A box of breath mints for two dollars.  (Overpriced, simply because they can.)";
inline constexpr const char* Take =
    "You can't steal the mints.  But if you had some money, they'd be worth buying.";
// USE on the counter's mints; eating is USE on their slot after the trade.
inline constexpr const char* Use = "You can't eat these mints now.  They're not yours.";
inline constexpr const char* Talk = "You talk to the mints.  Why?  Nobody knows.";
}  // namespace mints

}  // namespace rv::txt
