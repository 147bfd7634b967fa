#include "reader/rules/placeholders.h"

namespace {

struct Supplied {
    std::vector<std::string> operator()(const ItemCondition& c) const
    {
        if (!c.present)
            return {};  // nothing was found, so nothing can be named
        if (c.kind == ItemCondition::Kind::kProgram)
            return {"name", "folder", "path"};
        return {"name", "version", "folder", "path"};
    }
    std::vector<std::string> operator()(const WindowsCondition&) const
    {
        return {"windows",        "windows_version",   "language",           "code_page",
                "date_separator", "decimal_separator", "thousand_separator", "time_separator"};
    }
    std::vector<std::string> operator()(const WriteTestCondition& c) const
    {
        if (c.step)
            return {"label", "folder", "step", "path"};
        return {"label", "folder"};
    }
    std::vector<std::string> operator()(const VirtualStoreCondition& c) const
    {
        if (c.outcome == VirtualStoreOutcome::Kind::kNone)
            return {"outcome"};
        return {"outcome", "path"};
    }
    std::vector<std::string> operator()(const SettingCondition& c) const
    {
        if (!c.key)
            return {"file", "section"};
        if (c.test == SettingCondition::Test::kMissing)
            return {"file", "section", "key"};
        return {"file", "section", "key", "value"};
    }
    std::vector<std::string> operator()(const FindingCondition&) const { return {"finding", "subject"}; }
};

}  // namespace

std::vector<std::string> SuppliedPlaceholders(const Condition& condition)
{
    return std::visit(Supplied{}, condition);
}
