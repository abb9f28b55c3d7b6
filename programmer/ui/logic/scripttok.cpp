/*
 * Cuts a line into tokens in one forward pass. It stops at maxTokens, and whatever follows on the
 * line is dropped without notice.
 */
#include "scripttok.h"

namespace {
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

std::vector<std::string> ScriptTokenize(const std::string& line, int maxTokens) {
    std::vector<std::string> tokens;
    size_t i = 0;
    const size_t n = line.size();
    while (static_cast<int>(tokens.size()) < maxTokens) {
        while (i < n && IsSeparator(line[i])) ++i;
        if (i >= n) break;
        std::string tok;
        if (line[i] == '"') {
            ++i;
            while (i < n && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < n && line[i + 1] == 'n') {
                    tok += "\n ";
                    i += 2;
                } else {
                    tok += line[i++];
                }
            }
            // Text right behind the quote starts a new token: "a"b gives a and b.
            if (i < n) ++i;  // the closing quote
        } else {
            while (i < n && !IsSeparator(line[i])) tok += line[i++];
        }
        // Pushed even when empty, so "" counts as an argument.
        tokens.push_back(tok);
    }
    return tokens;
}
