#pragma once

#include <cstdint>
#include <list>
#include <string>

// One route of a salvo or of an associated connection set: the source to put on a destination.
struct tcConnection
{
    uint32_t dstId = 0;
    // 0xFFFF disconnects the destination.
    uint32_t srcId = 0;
    // Used by associated connections only; false in salvos.
    bool lockOverride = false;
};

// A numbered set of connections that an operator fires as one, with a short name.
struct tcSalvo
{
    static constexpr int kNameChars = 8;
    // Salvos are numbered from 0 to kTableSize - 1.
    static constexpr uint16_t kTableSize = 256;

    // "Salvo" and the shown number (number + 1) right-aligned in three places: always 8
    // characters.
    [[nodiscard]] static std::string DefaultName(uint16_t number);

    // Stores at most the first 8 characters, each byte outside printable ASCII shown as "_".
    void SetName(const std::string& text);
    [[nodiscard]] std::string GetName() const;

    uint16_t number = 0;
    std::list<tcConnection> connections;
    char name[kNameChars + 1] = {};
};
