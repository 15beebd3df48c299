/*
 * Keeps the handle and info of the one stream the panel holds and turns them into the texts shown
 * about it. started and stopped come from the panel around each stream. streamInfoChanged comes
 * from the engine and is dropped unless it names the current handle. Every change passes through
 * set, which emits changed only when the handle or the info differ, so repeated news triggers no
 * repaint.
 */
#include "radio/radiostatus.h"

#include "ui/appcontext.h"

namespace vidmo {

namespace {

// A language file of an older release lacks these keys; it reads "0" then.
QString text(const AppContext &ctx, const QString &key, const QString &fallback)
{
    const QString value = ctx.lang(QStringLiteral("RadioStatus"), key);
    // An empty answer counts as missing too, so the caller's fallback is shown.
    return value.isEmpty() || value == u"0" ? fallback : value;
}

} // namespace

RadioStatus::RadioStatus(const AppContext &ctx) : QObject(nullptr), m_ctx(ctx) {}

QString RadioStatus::connectingText(const AppContext &ctx)
{
    return text(ctx, QStringLiteral("Connecting"), QStringLiteral("Подключение…"));
}

QString RadioStatus::unavailableText(const AppContext &ctx)
{
    return text(ctx, QStringLiteral("Unavailable"), QStringLiteral("Станция недоступна"));
}

void RadioStatus::started(HSTREAM handle, const QString &name, const QByteArray &url,
                          const StreamInfo &info)
{
    // Kept before the empty check, so an empty slot is remembered as the last start too.
    m_lastUrl = url;
    m_lastName = name;
    m_name = name;
    if (url.isEmpty()) {
        // An empty own-station slot: the old station stops and nothing else happens.
        set(0, {});
        return;
    }
    StreamInfo now = info;
    // A zero handle overrides any info the engine gave, so detail() then reads the unavailable
    // text.
    if (handle == 0)
        now.status = StreamStatus::Failed;
    else if (now.status == StreamStatus::None)
        now.status = StreamStatus::Playing; // an engine that cannot tell: it plays, as ever
    set(handle, now);
}

void RadioStatus::stopped()
{
    m_name.clear();
    set(0, {});
}

void RadioStatus::streamInfoChanged(HSTREAM handle, const StreamInfo &info)
{
    if (handle == 0 || handle != m_handle)
        return; // a stream freed already, or not ours
    set(handle, info.status == StreamStatus::None ? StreamInfo{} : info);
}

void RadioStatus::set(HSTREAM handle, const StreamInfo &info)
{
    if (handle == m_handle && info == m_info)
        return;
    m_handle = handle;
    m_info = info;
    Q_EMIT changed();
}

QString RadioStatus::station() const
{
    if (m_info.status == StreamStatus::None)
        return {};
    return m_name.isEmpty() ? m_info.stationName.trimmed() : m_name;
}

QString RadioStatus::detail() const
{
    switch (m_info.status) {
    case StreamStatus::None:
        return {};
    case StreamStatus::Connecting:
        return connectingText(m_ctx);
    case StreamStatus::Failed:
        return unavailableText(m_ctx);
    case StreamStatus::Playing:
        return m_info.title.trimmed();
    }
    return {};
}

QString RadioStatus::line() const
{
    const QString name = station();
    const QString more = detail();
    // With "Rock" and "" this gives "Rock", with "" and "Подключение…" it gives "Подключение…",
    // and with both it gives "Rock — Подключение…".
    if (name.isEmpty() || more.isEmpty())
        return name + more;
    return name + QStringLiteral(" — ") + more;
}

} // namespace vidmo
