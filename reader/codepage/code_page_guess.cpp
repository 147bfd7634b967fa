#include "reader/codepage/code_page_guess.h"

#include <string>
#include <vector>

#include "common/error.h"
#include "reader/codepage/code_page.h"

namespace {

// A language name as Windows begins it ("Russian (Russia)", "Русский (Россия)"). When qualifiers
// are given, the name must also contain one of them: Serbian in Cyrillic letters uses another code
// page than Serbian in Latin ones, traditional Chinese another than simplified.
struct LanguageName {
    std::string_view name;
    unsigned codePage;
    std::vector<std::string_view> qualifiers = {};
};

const std::vector<std::string_view> kCyrillic = {"Cyrillic"};
const std::vector<std::string_view> kTraditionalChinese = {"Taiwan", "Hong Kong", "Macao", "Macau", "Traditional"};

// English names, the way Windows writes them when its display language is English. Qualified rows
// come before the plain row of the same name.
const std::vector<LanguageName> kEnglishNames = {
    {"Polish", 1250}, {"Czech", 1250}, {"Slovak", 1250}, {"Hungarian", 1250}, {"Slovenian", 1250},
    {"Croatian", 1250}, {"Romanian", 1250}, {"Albanian", 1250}, {"Serbian", 1251, kCyrillic},
    {"Serbian", 1250}, {"Bosnian", 1251, kCyrillic}, {"Bosnian", 1250},
    {"Russian", 1251}, {"Ukrainian", 1251}, {"Belarusian", 1251}, {"Bulgarian", 1251},
    {"Macedonian", 1251}, {"Kazakh", 1251}, {"Kyrgyz", 1251}, {"Mongolian", 1251}, {"Tatar", 1251},
    {"Bashkir", 1251}, {"Tajik", 1251}, {"Yakut", 1251}, {"Sakha", 1251},
    {"English", 1252}, {"German", 1252}, {"French", 1252}, {"Spanish", 1252}, {"Italian", 1252},
    {"Portuguese", 1252}, {"Dutch", 1252}, {"Danish", 1252}, {"Swedish", 1252}, {"Norwegian", 1252},
    {"Finnish", 1252}, {"Icelandic", 1252}, {"Catalan", 1252}, {"Basque", 1252}, {"Galician", 1252},
    {"Indonesian", 1252}, {"Malay", 1252}, {"Afrikaans", 1252}, {"Swahili", 1252}, {"Irish", 1252},
    {"Faroese", 1252}, {"Luxembourgish", 1252}, {"Frisian", 1252}, {"Filipino", 1252},
    {"Greek", 1253},
    {"Azerbaijani", 1251, kCyrillic}, {"Azerbaijani", 1254}, {"Azeri", 1251, kCyrillic}, {"Azeri", 1254},
    {"Uzbek", 1251, kCyrillic}, {"Uzbek", 1254}, {"Turkish", 1254},
    {"Hebrew", 1255},
    {"Arabic", 1256}, {"Persian", 1256}, {"Farsi", 1256}, {"Urdu", 1256},
    {"Estonian", 1257}, {"Latvian", 1257}, {"Lithuanian", 1257},
    {"Vietnamese", 1258},
    {"Thai", 874},
    {"Japanese", 932},
    {"Korean", 949},
    {"Chinese", 950, kTraditionalChinese}, {"Chinese", 936},
};

// Names in the language itself, each matched only against the line decoded in its own code page.
const std::vector<LanguageName> kNativeNames = {
    {"Polski", 1250}, {"Čeština", 1250}, {"Slovenčina", 1250}, {"Magyar", 1250}, {"Slovenščina", 1250},
    {"Hrvatski", 1250}, {"Română", 1250}, {"Shqip", 1250}, {"Srpski", 1250}, {"Bosanski", 1250},
    {"Русский", 1251}, {"Українська", 1251}, {"Беларуская", 1251}, {"Български", 1251},
    {"Српски", 1251}, {"Македонски", 1251}, {"Қазақ", 1251}, {"Кыргыз", 1251}, {"Монгол", 1251},
    {"Татар", 1251},
    {"Deutsch", 1252}, {"Français", 1252}, {"Español", 1252}, {"Italiano", 1252}, {"Português", 1252},
    {"Nederlands", 1252}, {"Dansk", 1252}, {"Svenska", 1252}, {"Norsk", 1252}, {"Suomi", 1252},
    {"Íslenska", 1252}, {"Català", 1252}, {"Euskara", 1252}, {"Galego", 1252}, {"Bahasa", 1252},
    {"Afrikaans", 1252}, {"Kiswahili", 1252}, {"Gaeilge", 1252}, {"Føroyskt", 1252},
    {"Ελληνικά", 1253},
    {"Türkçe", 1254},
    {"עברית", 1255},
    {"العربية", 1256}, {"فارسى", 1256}, {"فارسی", 1256},
    {"Eesti", 1257}, {"Latviešu", 1257}, {"Lietuvių", 1257},
    {"Tiếng Việt", 1258},
    {"ไทย", 874},
    {"日本語", 932},
    {"한국어", 949},
    {"中文", 950, {"繁體", "台灣", "香港", "澳門"}}, {"中文", 936},
};

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (AsciiLower(text[i]) != AsciiLower(prefix[i]))
            return false;
    return true;
}

bool Names(const LanguageName& language, std::string_view text)
{
    if (!StartsWithIgnoringAsciiCase(text, language.name))
        return false;
    // The whole first word: "Malay" must not take "Malayalam".
    std::string_view rest = text.substr(language.name.size());
    if (!rest.empty() && rest[0] != ' ' && rest[0] != '(' && rest[0] != ',')
        return false;
    if (language.qualifiers.empty())
        return true;
    for (std::string_view qualifier : language.qualifiers)
        if (text.find(qualifier) != std::string_view::npos)
            return true;
    return false;
}

std::string Trimmed(std::string_view text)
{
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') + 1 - first));
}

}  // namespace

CodePageGuess GuessCodePage(std::string_view languageBytes)
{
    // English names are ASCII, which every candidate code page decodes alike.
    std::string ascii = Trimmed(languageBytes);
    for (const LanguageName& language : kEnglishNames)
        if (Names(language, ascii))
            return {language.codePage, true};

    for (const LanguageName& language : kNativeNames) {
        std::string decoded;
        try {
            decoded = Trimmed(AnsiToUtf8(languageBytes, language.codePage));
        } catch (const Error&) {
            continue;  // a code page this platform cannot decode cannot be the report's either
        }
        if (Names(language, decoded))
            return {language.codePage, true};
    }
    return {1252, false};
}
