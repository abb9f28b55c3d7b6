// Every program the README's tables list must be in build/bin: a deliverable that silently stopped being
// built is a failed test, not a quiet gap. The tables are the list, so a new program joins by its row.
//
// Program table ("| program |"): each `name` in the first cell is a Linux program, unless the cell says
// "(planned)" (not built yet) or the row says "(Windows)" (built only as a Windows program).
// Windows table ("| Windows program |"): each `name.exe` is expected when the cross build is on; a row whose
// second cell names LAB_WXMSW also needs wxWidgets for Windows.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Row {
    std::vector<std::string> names;  // the back-quoted names of the first cell
    std::string first, rest;         // the first cell and the rest of the row
};

std::vector<std::string> Quoted(const std::string& cell)
{
    std::vector<std::string> names;
    static const std::regex quoted("`([^`]+)`");
    for (std::sregex_iterator it(cell.begin(), cell.end(), quoted), end; it != end; ++it)
        names.push_back((*it)[1]);
    return names;
}

// The body rows of the first table whose header row starts with `header`.
std::vector<Row> TableRows(const std::string& markdown, const std::string& header)
{
    std::istringstream in(markdown);
    std::string line;
    bool inTable = false;
    std::vector<Row> rows;
    while (std::getline(in, line)) {
        if (!inTable) {
            inTable = line.rfind(header, 0) == 0;
            continue;
        }
        if (line.empty() || line[0] != '|')
            break;
        if (line.rfind("|---", 0) == 0)
            continue;
        const size_t split = line.find('|', 1);
        Row row;
        row.first = line.substr(1, split - 1);
        row.rest = split == std::string::npos ? "" : line.substr(split);
        row.names = Quoted(row.first);
        rows.push_back(row);
    }
    return rows;
}

std::string Readme()
{
    std::ifstream in(LAB_SOURCE_DIR "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsExecutableFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && access(path.c_str(), X_OK) == 0;
}

bool IsWindowsExecutable(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char magic[2] = {};
    return in.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

TEST(Deliverables, EveryLinuxProgramOfTheReadmeIsBuilt)
{
    const auto rows = TableRows(Readme(), "| program |");
    ASSERT_FALSE(rows.empty()) << "README.md has no table starting with \"| program |\"";
    std::vector<std::string> expected;
    for (const auto& row : rows) {
        if (row.first.find("(planned)") != std::string::npos || row.rest.find("(Windows)") != std::string::npos)
            continue;
        for (const auto& name : row.names)
            expected.push_back(name);
    }
    ASSERT_FALSE(expected.empty());
    for (const auto& name : expected)
        EXPECT_TRUE(IsExecutableFile(LAB_BIN_DIR "/" + name)) << name << " is listed in README.md but not built";
}

TEST(Deliverables, EveryWindowsProgramOfTheReadmeIsBuiltWhenTheCrossBuildIsOn)
{
    const auto rows = TableRows(Readme(), "| Windows program |");
    ASSERT_FALSE(rows.empty()) << "README.md has no table starting with \"| Windows program |\"";
    for (const auto& row : rows) {
        const bool needsWxMsw = row.rest.find("LAB_WXMSW") != std::string::npos;
        if (!LAB_WINDOWS_ON || (needsWxMsw && !LAB_WXMSW_ON))
            continue;  // left out on purpose; the configure step's summary says so
        for (const auto& name : row.names) {
            const std::string path = LAB_BIN_DIR "/" + name;
            EXPECT_TRUE(IsWindowsExecutable(path)) << name << " is listed in README.md but not built";
        }
    }
}

}  // namespace
