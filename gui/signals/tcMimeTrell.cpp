/*
 * Turns a unit into MIME data and back, adding an id and a name to the fields the base class
 * handles. Each setter, and each format found while reading, marks its field present, and the text
 * getters return an empty string without that mark. The plain number does not show whether an id
 * was set: it is 0 after clearing.
 */
#include "gui/signals/tcMimeTrell.h"

#include "gui/comm/tcSquare.h"

#include <QMimeData>

#include <cstdlib>
#include <string>

tcMimeTrell::tcMimeTrell() : tcMimeQuillfaire(staticMetaObject.className())
{
    // Virtual calls in a constructor do not reach a derived class; the qualified name makes that
    // explicit.
    tcMimeTrell::Clear();
}

void tcMimeTrell::Clear()
{
    tcMimeQuillfaire::Clear();
    m_id = 0;
}

int tcMimeTrell::FromMimeData(const QMimeData& data)
{
    if (!IsMimeType(data, staticMetaObject.className()))
        return -1;
    static_cast<void>(tcMimeQuillfaire::FromMimeData(data));
    QByteArray value;
    // Text without a leading number still marks the id present, with the value 0. Only the low 32
    // bits are kept, so "4294967297" gives 1.
    if (Take(data, kFormatId, value)) {
        // As the C library's atoi reads it, without its undefined overflow.
        m_id = static_cast<uint32_t>(std::strtoll(value.constData(), nullptr, 10));
        SetPresent(kFieldId);
    }
    if (Take(data, kFormatName, value)) {
        m_name = value.constData();
        SetPresent(kFieldName);
    }
    return 0;
}

QMimeData* tcMimeTrell::ToMimeData() const
{
    QMimeData* data = tcMimeQuillfaire::ToMimeData();
    Put(*data, kFieldId, kFormatId, GetIdText().c_str());
    Put(*data, kFieldName, kFormatName, m_name.c_str());
    return data;
}

bool tcMimeTrell::CanDecodeTrellName(const QMimeData& data)
{
    return data.hasFormat(kFormatName);
}

QMimeData* tcMimeTrell::CreateMimeData(const tcSquare* square)
{
    if (square == nullptr)
        return nullptr;
    tcMimeTrell payload;
    payload.SetId(static_cast<uint32_t>(square->TrellId()));
    payload.SetName(square->GetName());
    payload.SetIp(square->State().ipAddress);
    uint8_t mac[6];
    ParseMacStr(tcString(square->State().macText), mac);
    payload.SetMac(mac);
    return payload.ToMimeData();
}

void tcMimeTrell::SetId(uint32_t id)
{
    m_id = id;
    SetPresent(kFieldId);
}

void tcMimeTrell::SetName(const tcString& name)
{
    m_name = name;
    SetPresent(kFieldName);
}

tcString tcMimeTrell::GetIdText() const
{
    return IsPresent(kFieldId) ? tcString(std::to_string(m_id)) : tcString();
}

tcString tcMimeTrell::GetName() const
{
    return IsPresent(kFieldName) ? m_name : tcString();
}
