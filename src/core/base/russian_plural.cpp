#include "core/base/russian_plural.h"

namespace tovi {

std::string_view russianPlural(std::int64_t count, const RussianNounForms& forms) {
    // The remainders of a negative count are negative; only the magnitude matters.
    std::int64_t lastTwo = count % 100;
    if (lastTwo < 0) lastTwo = -lastTwo;
    const std::int64_t last = lastTwo % 10;
    if (lastTwo >= 11 && lastTwo <= 14) return forms.many;
    if (last == 1) return forms.one;
    if (last >= 2 && last <= 4) return forms.few;
    return forms.many;
}

std::string russianCount(std::int64_t count, const RussianNounForms& forms) {
    return std::to_string(count) + " " + std::string(russianPlural(count, forms));
}

}  // namespace tovi
