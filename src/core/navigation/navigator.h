#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace brimvale {

/// The app's one navigator: a stack of routes, each a page, a dialog or a
/// bottom sheet, named by the screen it shows. The window mirrors the stack;
/// state holders and tests drive it without one. pop() removes the topmost
/// route whatever its kind, so a dialog closes before the page beneath it.
class Navigator final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Navigator)
    Q_PROPERTY(QStringList routes READ routes NOTIFY changed)
    Q_PROPERTY(QString currentPage READ currentPage NOTIFY changed)
    Q_PROPERTY(QString topRoute READ topRoute NOTIFY changed)
    Q_PROPERTY(int depth READ depth NOTIFY changed)
public:
    enum class Kind { Page, Dialog, BottomSheet };
    Q_ENUM(Kind)

    using QObject::QObject;

    [[nodiscard]] QStringList routes() const;
    /// The topmost page (dialogs and sheets are not pages).
    [[nodiscard]] QString currentPage() const;
    /// The topmost route of any kind.
    [[nodiscard]] QString topRoute() const;
    [[nodiscard]] int depth() const { return int(m_stack.size()); }

    /// Replaces every route by `page` (the app's first page, or the login
    /// page at sign-out): every page, dialog and sheet closes.
    Q_INVOKABLE void setHome(const QString &page, const QVariantMap &arguments = {});
    Q_INVOKABLE void push(const QString &page, const QVariantMap &arguments = {});
    /// Removes the topmost page (and any dialog above it) and puts `page` there.
    Q_INVOKABLE void replace(const QString &page, const QVariantMap &arguments = {});
    /// Removes the topmost route; returns false when only the home page is left.
    Q_INVOKABLE bool pop();
    Q_INVOKABLE void showDialog(const QString &dialog, const QVariantMap &arguments = {});
    Q_INVOKABLE void showBottomSheet(const QString &sheet, const QVariantMap &arguments = {});
    /// The system back action: closes the topmost route, unless the current
    /// page refuses it (then backRefused is signalled instead).
    Q_INVOKABLE void systemBack();
    /// Pages on which the system back action does nothing.
    void setBackRefusingPages(QStringList pages) { m_backRefusingPages = std::move(pages); }
    /// The window reports a dialog or sheet it closed by itself (outside tap, Escape).
    Q_INVOKABLE void routeDismissed(const QString &name);

signals:
    void changed();
    void backRefused(const QString &page);
    void homeSet(const QString &page, const QVariantMap &arguments);
    void pushed(const QString &page, const QVariantMap &arguments);
    void replaced(const QString &page, const QVariantMap &arguments);
    /// A route of `kind` was removed from the top.
    void popped(brimvale::Navigator::Kind kind);
    void dialogShown(const QString &dialog, const QVariantMap &arguments);
    void bottomSheetShown(const QString &sheet, const QVariantMap &arguments);

private:
    struct Route {
        QString name;
        Kind kind;
    };
    void popOverlays();

    QList<Route> m_stack;
    // Going back from these would show a session that is not ready, or leave it.
    QStringList m_backRefusingPages{QStringLiteral("SplashScreen"), QStringLiteral("LoginScreen"),
                                    QStringLiteral("LoadingScreen"), QStringLiteral("DashboardScreen")};
};

} // namespace brimvale
