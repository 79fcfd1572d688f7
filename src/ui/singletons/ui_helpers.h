#pragma once

// Small stateless helpers for QML: translated texts, theme colours, width
// classes and input filters.

#include "app_root.h"
#include "engine_root.h"
#include "helper/responsive_helper.h"
#include "localization/app_localization.h"
#include "logging.h"
#include "provider/theme_provider.h"
#include "translations.h"
#include "utill/color_resources.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QRegularExpression>

namespace brimvale::ui {

/// Theme colours of the screens. Unlike the C++ lookups these follow the
/// theme at once, so every screen repaints on a toggle.
class ColorResourcesQml final : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ColorResources)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor primaryColor READ primaryColor NOTIFY changed)
    Q_PROPERTY(QColor scaffoldBackgroundColor READ scaffoldBackgroundColor NOTIFY changed)
    Q_PROPERTY(QColor secondaryScaffoldBackgroundColor READ secondaryScaffoldBackgroundColor NOTIFY changed)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY changed)
    Q_PROPERTY(QColor cardColor READ cardColor NOTIFY changed)
    Q_PROPERTY(QColor textFieldFillColor READ textFieldFillColor NOTIFY changed)
    Q_PROPERTY(QColor boxShadowColor READ boxShadowColor NOTIFY changed)
    Q_PROPERTY(QColor borderColor READ borderColor NOTIFY changed)
    Q_PROPERTY(QColor iconColor READ iconColor NOTIFY changed)
    Q_PROPERTY(QColor hintColor READ hintColor NOTIFY changed)
    Q_PROPERTY(QColor primaryTextColor READ primaryTextColor NOTIFY changed)
    Q_PROPERTY(QColor onPrimaryTextColor READ onPrimaryTextColor NOTIFY changed)
    Q_PROPERTY(QColor selectedPageTextColor READ selectedPageTextColor NOTIFY changed)
    Q_PROPERTY(QColor greyTextColor READ greyTextColor NOTIFY changed)
    Q_PROPERTY(QColor successTextColor READ successTextColor NOTIFY changed)
    Q_PROPERTY(QColor onlineBadgeColor READ onlineBadgeColor CONSTANT)
    Q_PROPERTY(QColor successFillColor READ successFillColor CONSTANT)
    Q_PROPERTY(QColor errorFillColor READ errorFillColor CONSTANT)
    Q_PROPERTY(QColor onStatusFillTextColor READ onStatusFillTextColor CONSTANT)
public:
    /// Follows `theme`; the light colours without one.
    explicit ColorResourcesQml(ThemeProvider *theme, QObject *parent = nullptr)
        : QObject(parent)
        , m_theme(theme) {
        if (m_theme)
            connect(m_theme, &ThemeProvider::changed, this, &ColorResourcesQml::changed);
    }
    /// The singleton follows the theme of the engine's app root.
    static ColorResourcesQml *create(QQmlEngine *engine, QJSEngine *) {
        return new ColorResourcesQml(rootOf(engine).providers().get<ThemeProvider>());
    }
    [[nodiscard]] bool dark() const { return m_theme && m_theme->darkTheme(); }
    [[nodiscard]] QColor primaryColor() const { return ColorResources::getPrimaryColor(dark()); }
    [[nodiscard]] QColor scaffoldBackgroundColor() const { return ColorResources::getScaffoldBackgroundColor(dark()); }
    [[nodiscard]] QColor secondaryScaffoldBackgroundColor() const {
        return ColorResources::getSecondaryScaffoldBackgroundColor(dark());
    }
    [[nodiscard]] QColor textColor() const { return ColorResources::getTextColor(dark()); }
    [[nodiscard]] QColor cardColor() const { return ColorResources::getCardColor(dark()); }
    [[nodiscard]] QColor textFieldFillColor() const { return ColorResources::getTextFieldFillColor(dark()); }
    [[nodiscard]] QColor boxShadowColor() const { return ColorResources::getBoxShadowColor(dark()); }
    [[nodiscard]] QColor borderColor() const { return ColorResources::getBorderColor(dark()); }
    [[nodiscard]] QColor iconColor() const { return ColorResources::getIconColor(dark()); }
    [[nodiscard]] QColor hintColor() const { return ColorResources::getHintColor(dark()); }
    [[nodiscard]] QColor primaryTextColor() const { return ColorResources::getPrimaryTextColor(dark()); }
    [[nodiscard]] QColor onPrimaryTextColor() const { return ColorResources::getOnPrimaryTextColor(dark()); }
    [[nodiscard]] QColor selectedPageTextColor() const { return ColorResources::getSelectedPageTextColor(dark()); }
    [[nodiscard]] QColor greyTextColor() const { return ColorResources::getGreyTextColor(dark()); }
    [[nodiscard]] QColor successTextColor() const { return ColorResources::getSuccessTextColor(dark()); }
    [[nodiscard]] static QColor onlineBadgeColor() { return ColorResources::getOnlineBadgeColor(); }
    [[nodiscard]] static QColor successFillColor() { return ColorResources::getSuccessFillColor(); }
    [[nodiscard]] static QColor errorFillColor() { return ColorResources::getErrorFillColor(); }
    [[nodiscard]] static QColor onStatusFillTextColor() { return ColorResources::getOnStatusFillTextColor(); }

signals:
    void changed();

private:
    QPointer<ThemeProvider> m_theme;
};

/// Width classes of the window.
class ResponsiveHelperQml final : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ResponsiveHelper)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE bool isDesktop(double width) const { return ResponsiveHelper::isDesktop(width); }
    Q_INVOKABLE bool isWideDesktop(double width) const { return ResponsiveHelper::isWideDesktop(width); }
};

/// Input filters of the text fields.
class InputFilters final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    /// Keeps only the characters a phone number may hold: digits and "+".
    Q_INVOKABLE QString phone(const QString &text) const {
        static const QRegularExpression other(QStringLiteral("[^0-9+]"));
        QString filtered = text;
        filtered.remove(other);
        return filtered;
    }
};

/// Names popups for assistive technology. A popup is no item: what a screen
/// reader reads is the popup's own item (the parent of its content item),
/// and Qt names that item only from a Dialog's title, and only when
/// accessibility was already on when the title was set.
class PopupNames final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    /// Gives `popup`'s item the accessible name `name`.
    Q_INVOKABLE void name(QObject *popup, const QString &name) const {
        auto *content = popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
        QQuickItem *item = content ? content->parentItem() : nullptr;
        QQmlContext *context = qmlContext(popup);
        if (!item || !context)
            return;
        QQmlProperty(item, QStringLiteral("Accessible.name"), context).write(name);
    }
};

} // namespace brimvale::ui
