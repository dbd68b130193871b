#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

// Checks shared by the tests of the message records: anything with
// `int Decode(const uint8_t*, size_t)` and `Encode(std::vector<uint8_t>&) const`. A failed check
// ends the test run through qFatal, so that the helpers can hand back what they built and be used
// inside table rows.

// The bytes as hexadecimal text, a space between bytes, so that a failed comparison shows them.
QByteArray ToHex(const std::vector<uint8_t>& bytes);

// Decodes a whole body; a decoder that reports failure fails the test.
template <class R>
R Decoded(const std::vector<uint8_t>& body)
{
    R record;
    if (record.Decode(body.data(), body.size()) != 0)
        qFatal("%s: decoder reported failure on [%s]", typeid(R).name(), ToHex(body).constData());
    return record;
}

// Encodes a record; an encoder must replace what the vector held, so it also encodes into a vector
// that already holds bytes and fails the test where the two differ.
template <class R>
std::vector<uint8_t> Encoded(const R& record)
{
    // What an encoder returns (an oversize body, entries left to send) is tested where it matters.
    std::vector<uint8_t> out;
    static_cast<void>(record.Encode(out));
    std::vector<uint8_t> reused{0xEE, 0xEE};
    static_cast<void>(record.Encode(reused));
    if (reused != out)
        qFatal("%s: encoder kept bytes already in the vector\n  empty:  [%s]\n  reused: [%s]",
               typeid(R).name(), ToHex(out).constData(), ToHex(reused).constData());
    return out;
}

// Encodes a record, checks that decoding it and encoding again gives the same bytes, and decodes
// every shorter body, each in a block of exactly its size, so that the sanitizer build catches any
// read past the end. Returns the encoded body.
template <class R>
std::vector<uint8_t> EncodeChecked(const R& record)
{
    const std::vector<uint8_t> first = Encoded(record);
    const std::vector<uint8_t> second = Encoded(Decoded<R>(first));
    if (second != first)
        qFatal("%s: round trip changed the body\n  sent:  [%s]\n  again: [%s]", typeid(R).name(),
               ToHex(first).constData(), ToHex(second).constData());
    for (size_t n = 0; n < first.size(); ++n) {
        const std::vector<uint8_t> prefix(first.begin(),
                                          first.begin() + static_cast<std::ptrdiff_t>(n));
        R cut;
        static_cast<void>(cut.Decode(prefix.data(), prefix.size()));
    }
    return first;
}
