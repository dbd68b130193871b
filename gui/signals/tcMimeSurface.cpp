/*
 * Turns a surface record into MIME data and back. The base class handles the fields payloads
 * share, and the name is added here under its own format. Setting or reading a name marks its
 * field present, and the getter returns the name only while that mark is set.
 */
#include "gui/signals/tcMimeSurface.h"

#include "common/core/DeviceMessages.h"

#include <QMimeData>

tcMimeSurface::tcMimeSurface() : tcMimeQuillfaire(staticMetaObject.className()) {}

int tcMimeSurface::FromMimeData(const QMimeData& data)
{
    // Checked before any field is touched, so data of another class leaves the payload unchanged.
    if (!IsMimeType(data, staticMetaObject.className()))
        return -1;
    static_cast<void>(tcMimeQuillfaire::FromMimeData(data));
    QByteArray value;
    if (Take(data, kFormatName, value)) {
        m_name = value.constData();
        SetPresent(kFieldId);
    }
    return 0;
}

QMimeData* tcMimeSurface::ToMimeData() const
{
    QMimeData* data = tcMimeQuillfaire::ToMimeData();
    // The surface's name is its field 5, where other payloads keep their id.
    Put(*data, kFieldId, kFormatName, m_name.c_str());
    return data;
}

QMimeData* tcMimeSurface::CreateMimeData(const tcSurfaceInfo* surface)
{
    if (surface == nullptr)
        return nullptr;
    tcMimeSurface payload;
    payload.SetName(surface->name);
    payload.SetIp(surface->ipAddress);
    return payload.ToMimeData();
}

void tcMimeSurface::SetName(const tcString& name)
{
    m_name = name;
    SetPresent(kFieldId);
}

tcString tcMimeSurface::GetName() const
{
    return IsPresent(kFieldId) ? m_name : tcString();
}
