/*
 * Carries an IP and a MAC address to and from QMimeData, and keeps the present flags that derived
 * payloads build on. The set methods store a value and raise its flag; the text getters and Put
 * look at that flag, so an absent field gives an empty text and no format at all. Reading goes
 * through the same set methods.
 */
#include "gui/signals/tcMimeQuillfaire.h"

#include <QMimeData>

tcMimeQuillfaire::tcMimeQuillfaire(const char* className, QObject* parent)
    : QObject(parent), m_mimeType(className)
{
    // Named with its class because a virtual call in a constructor does not reach a derived
    // override; a derived class has to reset its own fields in its own constructor.
    tcMimeQuillfaire::Clear();
}

void tcMimeQuillfaire::Clear()
{
    m_present.reset();
    m_ip = 0;
    m_mac.fill(0);
}

int tcMimeQuillfaire::FromMimeData(const QMimeData& data)
{
    // Nothing is cleared first: a field that the data lacks keeps its former value and flag, so a
    // payload used again needs Clear before this.
    QByteArray value;
    if (Take(data, kFormatIp, value))
        SetIp(IpStrToU32(value.constData()));
    if (Take(data, kFormatMac, value)) {
        uint8_t mac[6];
        ParseMacStr(tcString(value.constData()), mac);
        SetMac(mac);
    }
    return 0;
}

QMimeData* tcMimeQuillfaire::ToMimeData() const
{
    auto* data = new QMimeData;
    data->setData(kFormatMimeType, QByteArray(m_mimeType.c_str()));
    Put(*data, kFieldIp, kFormatIp, GetIpText().c_str());
    Put(*data, kFieldMac, kFormatMac, GetMacText().c_str());
    return data;
}

QList<tcMimeChoice> tcMimeQuillfaire::FieldChoices(const QList<int>& /*fields*/,
                                                   const QList<tcMimeFieldLabel>& /*extra*/) const
{
    return {};
}

tcString tcMimeQuillfaire::ChoiceText(int /*id*/, const QList<tcMimeFieldLabel>& /*extra*/) const
{
    return {};
}

bool tcMimeQuillfaire::IsMimeType(const QMimeData& data, const char* className)
{
    QByteArray value;
    return Take(data, kFormatMimeType, value) && value == QByteArray(className);
}

bool tcMimeQuillfaire::IsPresent(int field) const
{
    // The range test must come first, since bitset::test throws for a position of 100 or more.
    return field >= 0 && field < kFieldCount && m_present.test(static_cast<size_t>(field));
}

void tcMimeQuillfaire::SetIp(uint32_t address)
{
    m_ip = address;
    SetPresent(kFieldIp);
}

void tcMimeQuillfaire::SetMac(const uint8_t mac[6])
{
    // The array parameter is only a pointer, so the caller must supply six readable bytes.
    std::copy(mac, mac + m_mac.size(), m_mac.begin());
    SetPresent(kFieldMac);
}

tcString tcMimeQuillfaire::GetIpText() const
{
    tcString text;
    if (IsPresent(kFieldIp))
        text.FromIpv4(m_ip);
    return text;
}

tcString tcMimeQuillfaire::GetMacText() const
{
    tcString text;
    if (IsPresent(kFieldMac))
        text.FromMac(m_mac.data());
    return text;
}

bool tcMimeQuillfaire::Take(const QMimeData& data, const char* format, QByteArray& value)
{
    const QString name = QString::fromLatin1(format);
    // `value` is left untouched when the format is missing, so callers use it only after a true
    // result.
    if (!data.hasFormat(name))
        return false;
    value = data.data(name);
    return true;
}

void tcMimeQuillfaire::Put(QMimeData& data, int field, const char* format,
                           const QByteArray& value) const
{
    if (IsPresent(field))
        data.setData(QString::fromLatin1(format), value);
}
