#pragma once
#include <filesystem>
#include <set>
#include <string>
#include <utility>

// The names of the pages that one run of --html writes into a folder. Each page is named after its
// report's path below the folder given (tickets/4711/Dorvex.log gives 4711/Dorvex.log.html), so that
// two tickets' Dorvex.log get a page each and a person can tell them apart. A name this run has
// already given, also one that differs only in case (one file on Windows), gets " (2)", " (3)"...:
// no page replaces another of the same run. A name too long for the file system with its ending
// is cut and marked with a hash of the whole name ("~" and 16 hexadecimal digits), so it still gets
// a page and two such names are told apart.
class PageNames {
public:
    // ending: what each name ends with (".html").
    explicit PageNames(std::string ending) : ending_(std::move(ending)) {}

    // The page's path below the output folder.
    std::filesystem::path For(const std::filesystem::path& belowGiven);

private:
    std::string ending_;
    std::set<std::string> given_;  // upper-cased
};
