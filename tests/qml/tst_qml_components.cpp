#include "../support/mounted_root.h"

#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Brimvale_UiPlugin)

class Setup final : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        if (!m_root)
            m_root = std::make_unique<brimvale::test::MountedRoot>();
    }
    void cleanupTestCase() { m_root.reset(); }

private:
    std::unique_ptr<brimvale::test::MountedRoot> m_root;
};

QUICK_TEST_MAIN_WITH_SETUP(qml_components, Setup)
#include "tst_qml_components.moc"
