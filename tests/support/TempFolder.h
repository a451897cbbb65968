// A settings file in a fresh temporary folder, written and read as raw bytes.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <string>

// GoogleTest builds a new fixture for each test, so no settings file carries over from one to the
// next.
class TempFolder : public testing::Test {
  protected:
    QTemporaryDir dir;

    QString Dir() const { return dir.path(); }
    QString Path() const { return dir.filePath("Quelvara.ini"); }

    void Put(const std::string& bytes) const {
        QFile file(Path());
        // A failure here returns from Put only; the calling test carries on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    std::string Get() const {
        QFile file(Path());
        // A marker rather than an empty string, which is what an existing but empty file gives.
        if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
        return file.readAll().toStdString();
    }
};
