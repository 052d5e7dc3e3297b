#pragma once
// Russian counted nouns: "1 день", "2 дня", "5 дней".
#include <cstdint>
#include <string>
#include <string_view>

namespace tovi {

// The three forms of a noun after a number: after 1 (21, 101…), after 2–4 (22–24…)
// and after the rest, 11–14 included.
struct RussianNounForms {
    std::string_view one;   // "день"
    std::string_view few;   // "дня"
    std::string_view many;  // "дней"
};

// The form that goes with count (its sign ignored).
std::string_view russianPlural(std::int64_t count, const RussianNounForms& forms);

// The number and the form after it: "2 дня".
std::string russianCount(std::int64_t count, const RussianNounForms& forms);

}  // namespace tovi
