#pragma once

#include <QObject>
#include <QString>
#include <QTranslator>

namespace kelvra {

// Qt's own texts (the buttons of message boxes and dialog button boxes, the
// context menus of text fields, the calendar's tips) in the window's
// language, from the translations Debian ships with Qt.
class TQtTranslations : public QObject
{
    Q_OBJECT
public:
    explicit TQtTranslations(QObject *parent = nullptr);
    ~TQtTranslations() override;

    // Installs Qt's texts from the translation file `name` ("qtbase_it");
    // an empty name (English, Qt's own language) removes them. False when
    // the file is missing (a WARNING line says where it was looked for).
    bool Apply(const QString &name);
    bool IsInstalled() const { return m_installed; }

    // Where Qt's translation files are looked for.
    static QString Folder();

private:
    void Remove();

    QTranslator m_qtbase;
    QString m_loaded;
    bool m_installed = false;
};

} // namespace kelvra
