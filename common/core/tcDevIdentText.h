#pragma once

#include "common/core/tcString.h"

// The identity a device reports about itself, a text of pairs such as
// `vendor="Maker" name="Studio 1" swver="1.2"`. A text that does not have that form is kept
// whole in `text`, so nothing the device said is lost.
class tcDevIdentText
{
public:
    tcDevIdentText() = default;

    void Clear();

    // Replaces every field from `text` (null counts as empty). Keys are compared without regard
    // to case; a slash takes the next character literally, so values may hold double quotes.
    // On malformed text the pairs read so far stay and `text` receives the whole input.
    void Parse(const char* input);

    tcString vendor;
    tcString product;
    tcString name;
    tcString macaddr;
    tcString swver;
    tcString fwver;
    tcString qjdver;
    tcString text;

private:
    // The field a lower-case key names, or null for an unknown key.
    tcString* FieldOf(const std::string& key);
};
