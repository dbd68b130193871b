#pragma once

#include "common/core/AudioMessages.h"
#include "common/core/LioMessages.h"
#include "common/core/tcSalvo.h"

#include <QByteArray>
#include <QLatin1Char>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

// A message record's fields as one line of text, walking the record's own field list as its
// encoder does, so that a test compares what a decoder read field by field and a failure shows
// which field differs: "type=value" for a field, "type{...}" for a container, "[type]" for a
// marker that is set. 32-bit values (signal ids, addresses) are hexadecimal, texts quoted.
namespace FieldText {

inline QString Hex(uint32_t value)
{
    return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
}

inline QString Value(uint8_t v)
{
    return QString::number(v);
}
inline QString Value(bool v)
{
    return v ? QStringLiteral("1") : QStringLiteral("0");
}
inline QString Value(uint16_t v)
{
    return QString::number(v);
}
inline QString Value(int16_t v)
{
    return QString::number(v);
}
inline QString Value(uint32_t v)
{
    return Hex(v);
}
inline QString Value(const std::string& v)
{
    return QLatin1Char('\'') + QString::fromStdString(v) + QLatin1Char('\'');
}
inline QString Value(const std::vector<uint32_t>& values)
{
    QStringList parts;
    for (const uint32_t v : values)
        parts << Hex(v);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}
template <size_t N>
QString Value(const std::array<uint8_t, N>& bytes)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()), N).toHex());
}
inline QString Value(const std::list<tcConnection>& connections)
{
    QStringList parts;
    for (const tcConnection& c : connections)
        parts << Hex(c.dstId) + QLatin1Char('<') + Hex(c.srcId) + (c.lockOverride ? "!" : "");
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}
inline QString Value(const std::list<tcSalvo>& salvos)
{
    QStringList parts;
    for (const tcSalvo& salvo : salvos)
        parts << QStringLiteral("%1 '%2' %3")
                     .arg(salvo.number)
                     .arg(QString::fromStdString(salvo.GetName()), Value(salvo.connections));
    return parts.join(QLatin1Char(' '));
}
// Codes and values travel in pairs; the decoded values are what counts.
inline QString Value(const tcIddK7Gui::tcVMixLioConfig& config)
{
    QStringList parts;
    for (const uint32_t v : config.values)
        parts << QString::number(v);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The visitor of the field lists, one kind of field per member as in the codec's own visitors.
class tcFieldText
{
public:
    template <class tRecord>
    static QString Of(const tRecord& record)
    {
        tcFieldText text;
        tRecord::Fields(record, text);
        return text.m_parts.join(QLatin1Char(' '));
    }

    template <class T>
    void operator()(uint16_t type, const T& field)
    {
        Add(type, Value(field));
    }
    template <class T, class tWire>
    void Narrow(uint16_t type, const T& field, tWire)
    {
        Add(type, Value(static_cast<tWire>(field)));
    }
    void Marker(uint16_t type, bool set)
    {
        if (set)
            m_parts << QStringLiteral("[%1]").arg(type);
    }
    template <class T>
    void Repeated(uint16_t type, const std::vector<T>& values, size_t max = SIZE_MAX)
    {
        for (size_t i = 0; i < values.size() && i < max; ++i)
            Add(type, Value(values[i]));
    }
    template <class tList, class... tKeep>
    void Entries(uint16_t type, const tList& list, tKeep&&...)
    {
        for (const auto& entry : list)
            m_parts << QStringLiteral("%1{%2}").arg(type).arg(Of(entry));
    }
    template <class tRecord>
    void Nested(uint16_t type, const tRecord& sub)
    {
        m_parts << QStringLiteral("%1{%2}").arg(type).arg(Of(sub));
    }
    template <class T, class tDecode, class tEncode>
    void Custom(uint16_t type, const T& member, tDecode&&, tEncode&&)
    {
        Add(type, Value(member));
    }

private:
    void Add(uint16_t type, const QString& value)
    {
        m_parts << QStringLiteral("%1=%2").arg(type).arg(value);
    }

    QStringList m_parts;
};

template <class tRecord>
QString Of(const tRecord& record)
{
    return tcFieldText::Of(record);
}

} // namespace FieldText
