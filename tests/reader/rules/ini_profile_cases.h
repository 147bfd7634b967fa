#pragma once
#include <optional>
#include <string>
#include <vector>

// Settings files' texts with what Windows' GetPrivateProfileStringW answers for one key in them,
// measured under Wine 8 (ini_profile_windows_test.cpp asks the system; ini_profile_test.cpp asks
// the reader's IniText the same). Texts and answers are UTF-8; the file is written as UTF-16 with
// its byte order mark, so that the system reads every character as it is.
struct IniProfileCase {
    const char* name;
    std::vector<std::string> lines;  // ended with CR LF in the file
    std::string section;
    std::string key;
    std::optional<std::string> answer;  // none: the system gives the default back, the key is missing
};

inline const std::vector<IniProfileCase>& IniProfileCases()
{
    static const std::vector<IniProfileCase> cases = {
        {"Plain", {"[Main]", "DataPath=C:\\Data"}, "Main", "DataPath", "C:\\Data"},
        {"BlanksAroundNamesAndValue", {"  [ Main ]  ", "  DataPath  =  C:\\Data  "}, "Main", "DataPath", "C:\\Data"},
        {"TabsAroundValue", {"[Main]", "DataPath=\tC:\\Data\t"}, "Main", "DataPath", "C:\\Data"},
        {"EmptyValue", {"[Main]", "DataPath="}, "Main", "DataPath", ""},
        // Quotes around the whole value are not part of it.
        {"DoubleQuoted", {"[Main]", "DataPath=\"C:\\Data\""}, "Main", "DataPath", "C:\\Data"},
        {"SingleQuoted", {"[Main]", "DataPath='C:\\Data'"}, "Main", "DataPath", "C:\\Data"},
        {"QuotedWithBlanksOutside", {"[Main]", "DataPath =  \"C:\\Data\"  "}, "Main", "DataPath", "C:\\Data"},
        {"QuotedWithBlanksInside", {"[Main]", "DataPath=\" C:\\Data \""}, "Main", "DataPath", " C:\\Data "},
        {"QuotesInside", {"[Main]", "DataPath=C:\\\"Data\""}, "Main", "DataPath", "C:\\\"Data\""},
        {"OpeningQuoteOnly", {"[Main]", "DataPath=\"C:\\Data"}, "Main", "DataPath", "\"C:\\Data"},
        {"ClosingQuoteOnly", {"[Main]", "DataPath=C:\\Data\""}, "Main", "DataPath", "C:\\Data\""},
        {"MixedQuotes", {"[Main]", "DataPath=\"C:\\Data'"}, "Main", "DataPath", "\"C:\\Data'"},
        {"LoneQuote", {"[Main]", "DataPath=\""}, "Main", "DataPath", "\""},
        {"EmptyQuotes", {"[Main]", "DataPath=\"\""}, "Main", "DataPath", ""},
        {"QuotesTwice", {"[Main]", "DataPath=\"\"C:\\Data\"\""}, "Main", "DataPath", "\"C:\\Data\""},
        // A section header needs its closing bracket: the keys below an unclosed one are in no
        // section that can be asked for.
        {"SectionWithoutClosingBracket", {"[Main", "DataPath=C:\\Data"}, "Main", "DataPath", std::nullopt},
        {"KeysAfterUnclosedHeaderStayInTheSectionBefore",
         {"[Main]", "Language=EN", "[Other", "DataPath=C:\\Data"}, "Main", "DataPath", "C:\\Data"},
        {"TextAfterClosingBracket", {"[Main] ; the main settings", "DataPath=C:\\Data"}, "Main", "DataPath", "C:\\Data"},
        // A line without "=" is no key.
        {"LineWithoutEquals", {"[Main]", "DataPath"}, "Main", "DataPath", std::nullopt},
        {"Comment", {"[Main]", ";DataPath=C:\\Data"}, "Main", "DataPath", std::nullopt},
        {"KeyBeforeAnySection", {"DataPath=C:\\Data", "[Main]"}, "Main", "DataPath", std::nullopt},
        {"EmptyKeyName", {"[Main]", "=C:\\Data"}, "Main", "", "C:\\Data"},
        // The first of two keys, and of two sections, counts.
        {"DuplicateKey", {"[Main]", "DataPath=C:\\Data", "datapath=D:\\Data"}, "Main", "DataPath", "C:\\Data"},
        {"DuplicateSection", {"[Main]", "DataPath=C:\\Data", "[main]", "DataPath=D:\\Data"}, "Main", "DataPath",
         "C:\\Data"},
        {"KeyOnlyInTheSecondOfTwoSections", {"[Main]", "Language=EN", "[main]", "DataPath=D:\\Data"}, "Main",
         "DataPath", std::nullopt},
        // Names in any case of a to z; beyond ASCII only in their own case (Wine 8).
        {"NamesInAnotherCase", {"[MAIN]", "DATAPATH=C:\\Data"}, "main", "datapath", "C:\\Data"},
        {"CyrillicNamesInTheirCase", {"[ГЛАВНАЯ]", "ПАПКА=C:\\Данные"}, "ГЛАВНАЯ", "ПАПКА", "C:\\Данные"},
        {"CyrillicNamesInAnotherCase", {"[ГЛАВНАЯ]", "ПАПКА=C:\\Данные"}, "главная", "папка", std::nullopt},
        {"AccentedNamesInAnotherCase", {"[ÉTÉ]", "CLÉ=Ü"}, "été", "clé", std::nullopt},
    };
    return cases;
}
