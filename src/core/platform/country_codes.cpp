/*
 * Builds the list of countries with their calling codes from libphonenumber's regions and ICU's
 * English names, then looks countries up in it. The list is made and sorted once, and select() and
 * search() both walk it in that order. The order therefore also decides which country wins when
 * several match.
 */
#include "platform/country_codes.h"

#include <QCollator>
#include <QLocale>

#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <set>
#include <string>

namespace brimvale {

namespace {

QString englishName(const std::string &region) {
    icu::UnicodeString name;
    // The empty language leaves a locale that carries only the region, which is all the country
    // name needs.
    icu::Locale("", region.c_str()).getDisplayCountry(icu::Locale::getEnglish(), name);
    // ICU hands back the code itself for a region it has no name for.
    if (name.isEmpty())
        return QString::fromStdString(region);
    // The length is passed because ICU's buffer need not end in a null character.
    return QString::fromUtf16(name.getBuffer(), name.length());
}

std::vector<Country> buildList() {
    const auto *util = i18n::phonenumbers::PhoneNumberUtil::GetInstance();
    std::set<std::string> regions;
    util->GetSupportedRegions(&regions);

    std::vector<Country> countries;
    countries.reserve(regions.size());
    for (const std::string &region : regions) {
        if (region == "001") // the non-geographic entities share no country
            continue;
        const int callingCode = util->GetCountryCodeForRegion(region);
        // libphonenumber answers 0 for a region it cannot resolve.
        if (callingCode <= 0)
            continue;
        countries.push_back({QString::fromStdString(region), englishName(region),
                             QLatin1Char('+') + QString::number(callingCode)});
    }

    // A fixed locale keeps the order the same whatever language the machine is set to.
    QCollator collator{QLocale(QLocale::English, QLocale::UnitedStates)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(countries.begin(), countries.end(), [&collator](const Country &a, const Country &b) {
        const int order = collator.compare(a.name, b.name);
        // Names that compare equal are ordered by region code, which keeps the result definite.
        return order != 0 ? order < 0 : a.code < b.code;
    });
    return countries;
}

bool isDigits(const QString &text) {
    // The empty check is needed because all_of is true for an empty range.
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

} // namespace

const std::vector<Country> &CountryCodes::all() {
    // A function-local static is initialised once even when several threads call at the same time,
    // and the returned reference stays valid until the program ends.
    static const std::vector<Country> countries = buildList();
    return countries;
}

std::optional<Country> CountryCodes::select(const QString &selection) {
    const QString wanted = selection.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    // Stored dial codes carry a plus, so " 44 " is trimmed and becomes "+44", while "gb" stays as
    // it is.
    const QString dialCode = isDigits(wanted) ? QLatin1Char('+') + wanted : wanted;
    // Regions can share a calling code, as several do with "+1"; the first by English name is then
    // returned.
    for (const Country &country : all()) {
        if (country.code.compare(wanted, Qt::CaseInsensitive) == 0 ||
            country.name.compare(wanted, Qt::CaseInsensitive) == 0 || country.dialCode == dialCode)
            return country;
    }
    return std::nullopt;
}

std::vector<Country> CountryCodes::search(const QString &search) {
    const QString wanted = search.trimmed();
    if (wanted.isEmpty())
        return all();
    std::vector<Country> found;
    for (const Country &country : all()) {
        // The dial code matches on any part, so "4" finds both "+44" and "+49".
        if (country.name.contains(wanted, Qt::CaseInsensitive) || country.code.contains(wanted, Qt::CaseInsensitive) ||
            country.dialCode.contains(wanted))
            found.push_back(country);
    }
    return found;
}

} // namespace brimvale
