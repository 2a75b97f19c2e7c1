// Dates as the windows write them: "dd/mm/yyyy" on screen, "yyyy-mm-dd" stored,
// #mm/dd/yyyy# in query texts.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/variant.h"

namespace rt {

// Gregorian leap year (divisible by 4, centuries only when divisible by 400).
bool Annee_bissextile(int year);
// Days in a month (1 to 12) of a year; 0 for a month out of range.
int Jours_du_mois(int month, int year);

// A date laid out with a mask: "dd" and "d" the day, "mm" and "m" the month (the
// minutes when they follow "hh"), "yyyy" and "yy" the year, "hh", "nn" and "ss" the
// time; "MM" is read as "mm"; every other character is kept. Format(date,
// "dd/mm/yyyy") = "05/07/2024", Format(date, "yyyymmdd") = "20240705".
std::string Format(const Date& date, std::string_view mask);

// The date as a query literal of the old dialect: "#mm/dd/yyyy#".
std::string Litteral_date(const Date& date);

// The last second of a day (23:59:59): the bound, itself included, of a period
// that ends on that day ("Date <= ?"). Every row of the last day counts, whatever
// time it carries, and the period may end on the calendar's last day, 31/12/9999,
// whose next day no date holds (its stored form would sort before it).
Date Fin_du_jour(const Date& jour);

// A date text written with its groups in the order year, month, day for right-to-left
// text: the trimmed text is read into three groups of digits, each non-digit moving
// on to the next group (two separators in a row leave a group empty, digits past the
// third group are dropped); the result is group 3 "/" group 2 "/" group 1.
// "05/07/2024" gives "2024/07/05", "05//2024" gives "2024//05", a blank text gives
// "..../.../...".
std::string Date_inversee(std::string_view text);

}  // namespace rt
