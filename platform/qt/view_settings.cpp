/*
 * Keeps the player's window size and full-screen choice in a QSettings file under the user's
 * settings location. Loading accepts the file only when it reads as plain section, key=value,
 * comment or blank lines, holds no key but the two known ones, and each value is in range;
 * otherwise the defaults come back with one complaint. Saving clears the file first, so only the
 * two keys remain.
 */
#include "platform/qt/view_settings.hpp"

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QStringList>

#include <cstdio>

namespace rv::ui {

namespace {

const QString kWindowSize = QStringLiteral("View/WindowSize");
const QString kFullScreen = QStringLiteral("View/FullScreen");

// Every call opens the same file by organisation and application name, so the loader, the saver
// and ViewSettingsPath agree on it.
QSettings Open() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("rocco-velvet"),
                     QStringLiteral("rocco-velvet"));
}

// Whether every line is a section, a setting, a comment or blank: QSettings
// passes over lines it cannot read, so a file of anything else would otherwise
// pass for an empty one.
bool LooksLikeSettings(const QString& path) {
    QFile file(path);
    // A missing file counts as settings: no keys are read and the defaults stand.
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (bytes.contains('\0')) return false;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
        if (line.startsWith('[') && line.endsWith(']')) continue;
        // Greater than zero rather than not negative: a line such as "=2" has no key and is
        // rejected.
        if (line.indexOf('=') > 0) continue;
        return false;
    }
    return true;
}

// What this file says, or why it is not ours.
bool Read(QSettings& settings, ViewChoice& out, std::string& why) {
    if (settings.status() != QSettings::NoError || !LooksLikeSettings(settings.fileName())) {
        why = "it cannot be read as settings";
        return false;
    }
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys) {
        if (key != kWindowSize && key != kFullScreen) {
            why = "it holds a setting the game does not know (" + key.toStdString() + ")";
            return false;
        }
    }
    if (settings.contains(kWindowSize)) {
        bool ok = false;
        // Trimmed first, so " 2 " gives 2; "4" parses but exceeds kLargestWindowSize (3) and
        // fails, as does "x" through ok.
        const int size = settings.value(kWindowSize).toString().trimmed().toInt(&ok);
        if (!ok || size < 1 || size > kLargestWindowSize) {
            why = "its window size is not 1, 2 or 3";
            return false;
        }
        out.windowSize = size;
    }
    if (settings.contains(kFullScreen)) {
        const QString v = settings.value(kFullScreen).toString().trimmed();
        // Only the exact lowercase words pass: "True" or "1" is rejected.
        if (v != QLatin1String("true") && v != QLatin1String("false")) {
            why = "its full screen setting is neither true nor false";
            return false;
        }
        out.fullScreen = v == QLatin1String("true");
    }
    return true;
}

}  // namespace

std::string ViewSettingsPath() { return Open().fileName().toStdString(); }

ViewChoice LoadViewChoice(std::string* complaint) {
    QSettings settings = Open();
    ViewChoice choice;
    std::string why;
    // Read may already have set windowSize before failing on full screen, so a failure returns a
    // fresh ViewChoice rather than that half-filled one.
    if (Read(settings, choice, why)) return choice;
    const std::string line =
        "rocco-velvet: ignoring the settings file " + settings.fileName().toStdString() + ": " + why;
    if (complaint)
        *complaint = line;
    else
        std::fprintf(stderr, "%s\n", line.c_str());
    return ViewChoice{};
}

void SaveViewChoice(const ViewChoice& choice) {
    QSettings settings = Open();
    // A file that was not ours is replaced by the game's own two lines.
    settings.clear();
    settings.setValue(kWindowSize, choice.windowSize);
    settings.setValue(kFullScreen, choice.fullScreen);
    settings.sync();
}

}  // namespace rv::ui
