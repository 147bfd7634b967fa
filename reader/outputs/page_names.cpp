#include "reader/outputs/page_names.h"

#include "reader/base/ascii_text.h"
#include "reader/decipher/report_file.h"

std::filesystem::path PageNames::For(const std::filesystem::path& belowGiven)
{
    for (unsigned copy = 1;; ++copy) {
        std::filesystem::path page = belowGiven;
        if (copy > 1)
            page += " (" + std::to_string(copy) + ")";
        page += ending_;
        if (given_.insert(AsciiUpper(Utf8Of(page.lexically_normal()))).second)
            return page;
    }
}
