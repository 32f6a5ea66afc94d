// The notification module's one export: posts a notice through Qt D-Bus on the
// session bus and waits for the user's answer in an event loop of its own.

#include "platform/i18n/UserText.h"
#include "platform/notify/NoticeModule.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The key sent with the notice and compared in OnActionInvoked. Notification services use
// "default" for a click on the notice itself.
const QString kAction = QStringLiteral("default");

// Translates first and then fills in the number, so the lookup sees the text with its "%1" still
// in place. With the number 123, "Call %1" becomes "Call 123".
QString Shown(const std::u16string& marked, const std::u16string& number)
{
    const std::u16string text = i18n::TranslatedText(marked);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()))
        .replace(QStringLiteral("%1"), QString::fromUtf16(number.data(), static_cast<qsizetype>(number.size())));
}

QString Plain(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Ends the wait on the first answer about our notice: the action, its closing,
// or the service leaving the bus (which closes every notice it showed).
class CNoticeWatch : public QObject {
    Q_OBJECT

public:
    explicit CNoticeWatch(QDBusConnection bus) : m_services(kService, bus, QDBusServiceWatcher::WatchForUnregistration)
    {
        connect(&m_services, &QDBusServiceWatcher::serviceUnregistered, this,
                [this] { Finish(NoticeOutcome::Closed); });
    }

    // The service's id for our notice, 0 until Notify has answered. PostAndWait must set it before
    // the event loop runs, since both slots compare against it.
    uint m_nId = 0;
    // Closed from the start, so a loop ended by something other than Finish also reads as a closed
    // notice.
    NoticeOutcome m_outcome = NoticeOutcome::Closed;

public slots:
    // The service's signals also report other programs' notices, so the id is compared before the
    // action.
    void OnActionInvoked(uint id, const QString& action)
    {
        if (id == m_nId && action == kAction)
            Finish(NoticeOutcome::ActionChosen);
    }
    // The second argument is the reason for closing. It is ignored because expiry and dismissal
    // give the same outcome.
    void OnNotificationClosed(uint id, uint)
    {
        if (id == m_nId)
            Finish(NoticeOutcome::Closed);
    }

private:
    // The first answer counts: servers close a notice right after its action.
    void Finish(NoticeOutcome outcome)
    {
        if (m_bFinished)
            return;
        m_bFinished = true;
        m_outcome = outcome;
        // Ends the exec call in PostAndWait, which then reads m_outcome.
        QCoreApplication::exit(0);
    }

    bool m_bFinished = false;

    QDBusServiceWatcher m_services;
};

namespace {

NoticeOutcome PostAndWait(const DesktopNotice& notice, const std::function<void()>& posted)
{
    // QCoreApplication keeps references to argc and argv, so they are static and outlive it.
    static int argc = 1;
    static char name[] = "kestrin";
    static char* argv[] = {name, nullptr};
    // Created only when the process has no application object yet. It is declared before the bus
    // and the watch, so it is destroyed after them.
    std::unique_ptr<QCoreApplication> application;
    if (QCoreApplication::instance() == nullptr)
        application = std::make_unique<QCoreApplication>(argc, argv);
    i18n::SelectLanguage(i18n::LanguageFromEnvironment());

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return NoticeOutcome::Unavailable;
    CNoticeWatch watch(bus);
    // Connected before the notice exists, so that no answer about it can be missed.
    bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), &watch,
                SLOT(OnActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), &watch,
                SLOT(OnNotificationClosed(uint, uint)));

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    QVariantMap hints;
    if (!notice.desktopEntry.empty())
        hints.insert(QStringLiteral("desktop-entry"), Plain(notice.desktopEntry));
    // The order is that of Notify's arguments: program name, id of a notice to replace (0 for a
    // new one), icon, summary, body, actions as pairs of key and label, hints, and time-out (-1
    // leaves it to the service). The uint and int casts give the D-Bus types the method expects.
    call << Plain(i18n::TranslatedText(notice.appName)) << uint(0) << Plain(notice.icon)
         << Shown(notice.summary, notice.number) << Shown(notice.body, notice.number)
         << QStringList{kAction, Shown(notice.actionLabel, notice.number)} << hints << int(-1);
    // Blocks without running an event loop. Signals that arrive meanwhile are delivered in exec,
    // when m_nId is already known.
    const QDBusMessage reply = bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return NoticeOutcome::Unavailable;
    watch.m_nId = reply.arguments().constFirst().toUInt();
    if (posted)
        posted();
    QCoreApplication::exec();
    return watch.m_outcome;
}

}  // namespace

// C linkage keeps the name unmangled, so it must equal kNoticeModuleEntry for dlsym to find it.
// The version is checked before the other arguments are touched, and outcome stays unchanged on a
// mismatch.
extern "C" __attribute__((visibility("default"))) bool KestrinPostDesktopNotice(int version,
                                                                                const DesktopNotice& notice,
                                                                                const std::function<void()>& posted,
                                                                                NoticeOutcome& outcome)
{
    if (version != kNoticeModuleVersion)
        return false;
    outcome = PostAndWait(notice, posted);
    return true;
}

#include "QtNoticeModule.moc"
