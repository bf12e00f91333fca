"""The shortest way through the game, as a player walks it, written once for
every front end that a test plays it in (the desktop's real window, the page
in a browser).

A front end's player class derives from Walk and gives it a few hands and eyes:

    click(name)          a click on a main-window element, by the table's name
    hover(name)          the pointer over one
    shown(name)          whether that element is on screen
    text(name)           what a label says (the message area, an inventory slot,
                         a conversation line)
    wait(what, predicate, timeout=10)
                         predicate()'s first true value, or Failure on time
    pause(seconds)       lets the game run for a while
    click_behind(name)   a click on a main-window element while another window
                         is in front of it
    close_box(title)     waits for the next message box, checks its title, closes
                         it, and appends the title it saw to self.boxes
    ending()             what follows the last box
    Failure              the exception the front end's test reports

and may add its own checks along the way: checkpoint(where) is called at the
places named in play(), shot(name) where a picture tells the story best, and
expected_boxes() when its walk opens more boxes than the plain one.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xdriver import log  # noqa: E402

MAIN_TITLE = "Rocco Velvet"
END_TITLE = "Good going!"
# Every message box of the shortest way through the game, in order.
EXPECTED_BOXES = [
    "What's this??", "Taken!", "Taken!", "Taken!", "Taken!", "I couldn't believe it happened to me!!",
    "MMMMM, minty!", "Taken!", "Hey, that's a nice suit!", "Excellent!", "Taken!", "Right this way, sir!",
    "Congratulations!",
]
HOVER_LEFT_IN_LOBBY = "***GO TO THE BAR***"
POOL_TABLE_TAKE = "You can't lift a pool table, I'm sorry."

# Items, by the names the inventory shows.
RING, COUPON, WINE = "Diamond Ring", "Free Drink Coupon", "Glass of Wine"
TICKET, WIN_TICKET, MINTS = "Lottery Ticket", "Winning Lottery Ticket", "Breath Mints"
CARD, ROSE, PASS = "Credit Card", "Rose", "Lounge Pass"

# Where the hero is, told by an element only that place shows.
ROOM_SIGNS = {
    "bar": ["BarBartender"], "lobby": ["LobbyCan"], "dance": ["DFLights1", "DFLights2", "DFLights3"],
    "dsfront": ["DSdoor"], "street": ["StrDoor"], "clothing": ["CSdoor"], "lounge": ["Ldoor"],
    "dsinside": ["DSClerk"], "loungeinside": ["Lgirl"], "girl1": ["CloseGirl1"], "girl2": ["CloseGirl2"],
    "girl3": ["CloseGirl3"], "bargirl": ["CloseBargirl"],
}
CLUB = ["bar", "lobby", "dance"]                          # west to east
STREET = ["dsfront", "street", "clothing", "lounge"]      # west to east
INSIDE = {"dsinside": ("dsfront", "DSdoor"), "loungeinside": ("lounge", "Ldoor")}  # front, door

# The buttons and labels a test checks against the table's places: the ones
# that show in every scene.
FIXED_ELEMENTS = ["CmdLook", "CmdTake", "CmdUse", "CmdTalk", "CmdInv", "CmdExamine", "CmdSelf", "Comments"] + \
                 [f"Inv({i})" for i in range(1, 7)]


class Walk:
    Failure = Exception   # the front end's own
    SETTLE = 0.5          # seconds in which the front end surely shows the answer to a click

    def __init__(self, places):
        self.p = places   # xdriver.Places: the build's tables
        self.boxes = []   # titles of the boxes closed so far

    # ---- what a front end may add

    def checkpoint(self, where):
        """Called at the named places of play(); a front end's own checks go here."""

    def shot(self, name):
        """A picture of the screen along the way, where the front end keeps them."""

    def expected_boxes(self):
        return EXPECTED_BOXES

    # ---- before and after the walk

    def expect_title_cards_ran(self, shown_after):
        """START GAME must not show before the title cards have run: four steps
        of four seconds, and a timer never fires early by more than a few percent."""
        if shown_after < 14.0:
            raise self.Failure(f"'START GAME' showed {shown_after:.1f} s after start, before the title cards ran")
        log(f"'START GAME' showing {shown_after:.1f} s after start")

    def expect_main_window_deaf(self, behind):
        """While `behind` is open the main window takes no input: a click on
        'Examine Self' leaves the message area as it was."""
        before = self.comments()
        self.click_behind("CmdSelf")
        self.pause(2 * self.SETTLE)
        if self.comments() != before:
            raise self.Failure(f"the main window answered 'Examine Self' behind {behind}: {self.comments()!r}")

    # ---- reading the main window

    def comments(self):
        return self.text("Comments")

    def inventory(self):
        return [(self.text(f"Inv({i})") or "").strip() for i in range(1, 7)]

    def slot_of(self, item):
        inv = self.inventory()
        if item not in inv:
            raise self.Failure(f"'{item}' is not in the inventory {inv}")
        return inv.index(item) + 1

    def holds(self, item):
        return item in self.inventory()

    def room(self):
        here = [room for room, signs in ROOM_SIGNS.items() if any(self.shown(s) for s in signs)]
        return here[0] if len(here) == 1 else None

    def dialog_lines(self):
        return self.text("Dialog1"), self.text("Dialog2")

    def expect_comments(self, text, what):
        try:
            self.wait(f"the message area to read {text!r}", lambda: self.comments() == text)
        except self.Failure:
            raise self.Failure(f"{what}: the message area reads {self.comments()!r}, expected {text!r}") from None
        log(f"{what}: the message area reads {text!r}")

    def expect_room(self, room):
        self.wait(f"the scene '{room}'", lambda: self.room() == room)

    def expect_item(self, item, present=True):
        self.wait(f"'{item}' {'in' if present else 'out of'} the inventory", lambda: self.holds(item) == present)

    # ---- the verbs

    def verb(self, which):
        """Chooses a verb ("look", "take", "use", "talk") by its button, as the
        game's own table pairs them."""
        self.click(self.p.tables.verb_button(which))

    def use(self, name):
        self.verb("use")
        self.click(name)

    def take(self, name):
        self.verb("take")
        self.click(name)

    def talk(self, name):
        self.verb("talk")
        self.click(name)

    def give(self, item, target):
        """The item in hand (TAKE on its slot), then a click on the target."""
        self.verb("take")
        self.click(f"Inv({self.slot_of(item)})")
        self.click(target)

    def use_item(self, item):
        self.verb("use")
        self.click(f"Inv({self.slot_of(item)})")

    # ---- walking and talking

    def go_to(self, room):
        """Walks by arrows and doors, one step at a time, each step confirmed."""
        want_club = room in CLUB
        front, door = INSIDE.get(room, (room, None))
        for _ in range(12):
            here = self.wait("a known scene", self.room)
            if here == room:
                log(f"in {room}")
                return
            if here in INSIDE:
                self.click("DownButton")
            elif here in CLUB and not want_club:
                self.click("DownButton" if here == "lobby" else ("RightButton" if here == "bar" else "LeftButton"))
            elif here in STREET and want_club:
                if here == "street":
                    self.use("StrDoor")
                else:
                    self.click("RightButton" if STREET.index(here) < 1 else "LeftButton")
            elif here == front:
                self.use(door)
            else:
                line = CLUB if want_club else STREET
                if here not in line:
                    raise self.Failure(f"cannot walk from {here} to {room}")
                self.click("RightButton" if line.index(here) < line.index(front) else "LeftButton")
            self.wait(f"leaving {here}", lambda: self.room() not in (here, None))
        raise self.Failure(f"did not reach {room}")

    def page_to_end(self):
        """'Next >>' until 'OK!' shows, then 'OK!'; every page must change the panel."""
        self.wait("the conversation to start", lambda: self.shown("CmdNext") or self.shown("CmdOK"))
        pages = 0
        while self.shown("CmdNext"):
            before = self.dialog_lines()
            self.click("CmdNext")
            pages += 1
            self.wait("the next line", lambda: self.shown("CmdOK") or self.dialog_lines() != before)
            if pages > 40:
                raise self.Failure("a conversation does not end")
        if not self.shown("CmdOK"):
            raise self.Failure("neither 'Next >>' nor 'OK!' shows in a conversation")
        self.shot("conversation")
        self.click("CmdOK")
        log(f"conversation: {pages + 1} pages")

    def talk_over(self, picture):
        """TALK on the girl while a gift's conversation pages: she must go on
        with it (a new talk would lose the gift's outcome for good)."""
        self.wait("the conversation to page", lambda: self.shown("CmdNext"))
        self.click("CmdNext")
        self.pause(self.SETTLE)
        before = self.dialog_lines()
        self.talk(picture)
        self.click(picture)
        self.pause(2 * self.SETTLE)
        after = self.dialog_lines()
        if after != before or not self.shown("CmdNext"):
            raise self.Failure(f"TALK on {picture} broke into the gift's conversation: {before} became {after}")
        log(f"TALK on {picture} left the gift's conversation running")

    # ---- the way through the game

    def play(self):
        """From the lobby, just after START GAME, to the last box before the ending."""
        t = self.p.texts
        self.expect_room("lobby")
        # The arrow's hover text, then the lobby's description.
        self.hover("LeftButton")
        self.expect_comments(HOVER_LEFT_IN_LOBBY, "pointer over the left arrow in the lobby")
        self.checkpoint("pointer over the left arrow")
        self.click("CmdExamine")
        self.expect_comments(t["room.Lobby"], "Examine Room in the lobby")
        self.checkpoint("lobby")

        # The ring behind the trash can.
        self.use("LobbyCan")
        self.close_box("What's this??")
        self.take("Ring")
        self.close_box("Taken!")
        self.expect_item(RING)

        # The coupon from the street man, the wine from the bartender.
        self.go_to("street")
        self.checkpoint("street")
        self.use("StrMan")
        self.close_box("Taken!")
        self.expect_item(COUPON)
        self.checkpoint("coupon")
        self.go_to("bar")
        self.click("CmdExamine")
        self.expect_comments(t["room.BarWithGirl"], "Examine Room in the bar")
        self.take("BarPool")
        self.expect_comments(POOL_TABLE_TAKE, "TAKE on the pool table")
        self.give(COUPON, "BarBartender")
        self.close_box("Taken!")
        self.expect_item(WINE)

        # The bar girl: talk first, then the wine; she leaves her ticket behind.
        self.use("BarGirl")
        self.expect_room("bargirl")
        self.talk("CloseBargirl")
        self.page_to_end()
        self.give(WINE, "CloseBargirl")
        self.page_to_end()
        self.expect_room("bar")
        self.wait("the ticket on the floor", lambda: self.shown("ticket"))
        self.take("ticket")
        self.close_box("Taken!")
        self.expect_item(TICKET)
        self.use_item(TICKET)
        self.expect_item(WIN_TICKET)

        # The clerk trades the winning ticket for mints; eat them.
        self.go_to("dsinside")
        self.checkpoint("store")
        self.give(WIN_TICKET, "DSClerk")
        self.close_box("I couldn't believe it happened to me!!")
        self.expect_item(MINTS)
        self.use_item(MINTS)
        self.close_box("MMMMM, minty!")
        self.expect_item(MINTS, present=False)

        # The credit card in front of the clothing store.
        self.go_to("clothing")
        self.take("creditcard")
        self.close_box("Taken!")
        self.expect_item(CARD)

        # Dawn: talk, then her card; the new suit.
        self.go_to("dance")
        self.checkpoint("dance floor")
        self.use("DFgirl1")
        self.expect_room("girl1")
        self.talk("CloseGirl1")
        self.page_to_end()
        self.give(CARD, "CloseGirl1")
        self.page_to_end()
        self.close_box("Hey, that's a nice suit!")
        self.expect_room("clothing")

        # Julia: talk, then her ring; the lounge pass.
        self.go_to("dance")
        self.use("DFgirl2")
        self.expect_room("girl2")
        self.talk("CloseGirl2")
        self.page_to_end()
        self.give(RING, "CloseGirl2")
        self.talk_over("CloseGirl2")
        self.page_to_end()
        self.close_box("Excellent!")
        self.expect_item(PASS)

        # The rose man waits in front of the store now.
        self.go_to("dsfront")
        self.wait("the rose man", lambda: self.shown("RoseMan"))
        self.use("RoseMan")
        self.close_box("Taken!")
        self.expect_item(ROSE)

        # The pass for the doorman, then Jennifer.
        self.go_to("lounge")
        self.give(PASS, "Ldoorman")
        self.close_box("Right this way, sir!")
        self.go_to("loungeinside")
        self.checkpoint("lounge")
        self.use("Lgirl")
        self.expect_room("girl3")
        self.talk("CloseGirl3")
        self.page_to_end()
        self.give(ROSE, "CloseGirl3")
        self.talk_over("CloseGirl3")
        self.page_to_end()
        self.close_box("Congratulations!")

        expected = self.expected_boxes()
        if self.boxes != expected:
            raise self.Failure(f"message boxes {self.boxes}, expected {expected}")
        self.ending()
