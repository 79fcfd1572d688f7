#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>

namespace brimvale {

class CustomAuthProvider;
class MainProvider;
class Messenger;
class Navigator;
class ProfileProvider;
class SplashProvider;

/// The loading page's logic: load the user record, download everything, then
/// open the dashboard; when the download stops, try again or sign out.
class LoadingController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(LoadingController)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    struct Links {
        ProfileProvider *profile = nullptr;
        MainProvider *main = nullptr;
        CustomAuthProvider *auth = nullptr;
        Navigator *navigator = nullptr;
        Messenger *messenger = nullptr;
        SplashProvider *splash = nullptr;
    };

    explicit LoadingController(QObject *parent = nullptr);
    LoadingController(Links links, QObject *parent = nullptr);

    /// Runs the load right after the first frame.
    Q_INVOKABLE void start();
    /// Runs the load again after it stopped.
    Q_INVOKABLE void retry();
    /// Gives up: signs out and shows the login page.
    Q_INVOKABLE void signOut();

    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] QCoro::Task<void> startLoading();

signals:
    void runningChanged();

private:
    void setRunning(bool running);

    Links m_links;
    bool m_running = false;
};

} // namespace brimvale
