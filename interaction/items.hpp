// The nine item names, exactly as the inventory slots show them.
#pragma once

namespace rv::item {
inline constexpr const char* Coupon = "Free Drink Coupon";
inline constexpr const char* Wine = "Glass of Wine";
inline constexpr const char* Ticket = "Lottery Ticket";
inline constexpr const char* WinTicket = "Winning Lottery Ticket";
inline constexpr const char* Mints = "Breath Mints";
inline constexpr const char* CreditCard = "Credit Card";
inline constexpr const char* Ring = "Diamond Ring";
inline constexpr const char* Rose = "Rose";
inline constexpr const char* LoungePass = "Lounge Pass";
// All of them, in the order the night hands them out.
inline constexpr const char* kAll[] = {Coupon, Wine, Ticket, WinTicket, Mints, CreditCard, Ring, Rose, LoungePass};
}  // namespace rv::item
