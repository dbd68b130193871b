/*
 * Parses a device's text of key="value" pairs in one pass with a three-state machine and stores
 * each value in the field its key names. Parse clears every field first, then looks a key up
 * through FieldOf when the closing quote of its value arrives. A pair takes effect only at that
 * quote, so input that stops inside a value stores nothing for that pair.
 */
#include "common/core/tcDevIdentText.h"

#include <cctype>
#include <string>

namespace {

enum teIdentState {
    InKey,
    BetweenPairs,
    InValue,
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

void tcDevIdentText::Clear()
{
    vendor = "";
    product = "";
    name = "";
    macaddr = "";
    swver = "";
    fwver = "";
    qjdver = "";
    text = "";
}

tcString* tcDevIdentText::FieldOf(const std::string& key)
{
    // Built on each call because the entries point at the members of this object.
    const struct
    {
        const char* key;
        tcString* field;
    } fields[] = {
        {"vendor", &vendor}, {"product", &product}, {"name", &name},     {"macaddr", &macaddr},
        {"swver", &swver},   {"fwver", &fwver},     {"qjdver", &qjdver}, {"text", &text},
    };
    for (const auto& entry : fields) {
        if (key == entry.key)
            return entry.field;
    }
    return nullptr;
}

void tcDevIdentText::Parse(const char* input)
{
    Clear();
    if (!input)
        return;

    teIdentState state = InKey;
    std::string key;
    std::string value;
    bool failed = false;
    for (const char* p = input; *p != '\0' && !failed; ++p) {
        const bool escaped = *p == '/';
        if (escaped) {
            // A slash at the very end escapes nothing: the NUL still ends the text.
            if (p[1] == '\0')
                break;
            ++p;
        }
        const char c = *p;
        switch (state) {
        case InKey:
            if (escaped) {
                key += c;
            } else if (c == '=') {
                state = BetweenPairs;
            } else if (IsBlank(c) || c == '"') {
                failed = true;
            } else {
                key += c;
            }
            break;
        // Serves both sides of a pair: after '=' the key is filled and a quote opens its value;
        // after a closing quote the key is empty, so another quote fails.
        case BetweenPairs:
            if (escaped || IsBlank(c))
                break;
            if (c == '"') {
                if (key.empty())
                    failed = true;
                else
                    state = InValue;
            } else {
                key.assign(1, c);
                state = InKey;
            }
            break;
        case InValue:
            if (escaped || c != '"') {
                value += c;
                break;
            }
            // FieldOf knows lower-case names only. The cast keeps bytes above 127 from reaching
            // tolower as negative numbers.
            for (char& k : key)
                k = static_cast<char>(std::tolower(static_cast<unsigned char>(k)));
            if (tcString* field = FieldOf(key))
                *field = value;
            else
                failed = true;
            key.clear();
            value.clear();
            state = BetweenPairs;
            break;
        }
    }
    // Ending inside a key or a value also counts as malformed.
    if (failed || state != BetweenPairs)
        text = input;
}
