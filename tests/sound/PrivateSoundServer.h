// A private sound server for one test, with a null sink to record from: PulseAudio, or PipeWire
// serving PulseAudio's interface (each in its own runtime folder, stopped by process id).
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace soundtest {

enum class ServerKind { PulseAudio, PipeWire };

inline std::string KindName(ServerKind kind) {
    return kind == ServerKind::PulseAudio ? "PulseAudio" : "PipeWire";
}

class PrivateSoundServer {
  public:
    explicit PrivateSoundServer(ServerKind kind) : kind_(kind) {
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("XDG_RUNTIME_DIR", dir_.path());
        env_.insert("HOME", dir_.path());
        env_.remove("PULSE_SERVER");
        socket_ = dir_.path() + (kind == ServerKind::PulseAudio ? "/native" : "/pulse/native");
        Start();
    }

    ~PrivateSoundServer() { Stop(); }
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Empty when the server is up with its null sink; otherwise what is missing.
    const std::string& Problem() const { return problem_; }
    QString Address() const { return "unix:" + socket_; }
    ServerKind Kind() const { return kind_; }

    // The server's processes stopped dead (SIGSTOP), or let go again.
    void Freeze(bool frozen) {
        for (auto& process : processes_)
            if (process->state() != QProcess::NotRunning)
                ::kill(static_cast<pid_t>(process->processId()), frozen ? SIGSTOP : SIGCONT);
    }
    // Gone, as a crashed server is; Start brings a new one at the same address.
    void Stop() {
        Freeze(false);
        for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
            QProcess& process = **it;
            if (process.state() == QProcess::NotRunning) continue;
            process.terminate();
            if (!process.waitForFinished(2000)) {
                process.kill();
                process.waitForFinished(3000);
            }
        }
        processes_.clear();
        QFile::remove(socket_);
    }
    void Start() {
        problem_.clear();
        if (kind_ == ServerKind::PulseAudio) {
            Launch("pulseaudio", "pulseaudio",
                   {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "-L",
                    "module-native-protocol-unix auth-anonymous=1 socket=" + socket_, "-L",
                    "module-null-sink sink_name=nullsink", "-L", "module-always-sink"});
        } else {
            env_.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir_.path() + "/bus");
            ConfigureWirePlumber();
            Launch("dbus-daemon", "dbus-daemon",
                   {"--session", "--nofork", "--nopidfile",
                    "--address=unix:path=" + dir_.path() + "/bus"});
            WaitFor(dir_.path() + "/bus");
            Launch("pipewire", "pipewire", {});
            WaitFor(dir_.path() + "/pipewire-0");
            Launch("wireplumber", "wireplumber", {});
            Launch("pipewire-pulse", "pipewire-pulse", {});
        }
        if (!problem_.empty()) return;
        if (!WaitFor(socket_)) {
            problem_ = KindName(kind_) + " did not start";
            return;
        }
        if (kind_ == ServerKind::PipeWire &&
            (!Pactl({"load-module", "module-null-sink", "sink_name=nullsink"}) ||
             !Pactl({"set-default-sink", "nullsink"})))
            problem_ = "PipeWire's pulse server took no null sink";
    }

    bool Pactl(const QStringList& arguments) const {
        QProcess pactl;
        QProcessEnvironment env = env_;
        env.insert("PULSE_SERVER", Address());
        pactl.setProcessEnvironment(env);
        pactl.start(QStandardPaths::findExecutable("pactl"), arguments);
        return pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit &&
               pactl.exitCode() == 0;
    }

  private:
    void Launch(const char* program, const char* package, const QStringList& arguments) {
        if (!problem_.empty()) return;
        const QString exe = QStandardPaths::findExecutable(program);
        if (exe.isEmpty()) {
            problem_ = std::string(program) + " is missing: install the Debian package " + package;
            return;
        }
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env_);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(exe, arguments);
        if (!process->waitForStarted(3000)) problem_ = std::string(program) + " did not start";
        processes_.push_back(std::move(process));
    }

    // The session manager's bluetooth monitor needs the system's login manager and, without it
    // (a container, a fresh root), takes the session manager down with it, leaving no default
    // sink; a null sink needs no bluetooth. (Read after the defaults, before they are applied.)
    void ConfigureWirePlumber() {
        const QString config = dir_.path() + "/config";
        const QString fragments = config + "/wireplumber/bluetooth.lua.d";
        QDir().mkpath(fragments);
        QFile fragment(fragments + "/60-no-bluetooth.lua");
        if (!fragment.open(QIODevice::WriteOnly) ||
            fragment.write("bluez_monitor.enabled = false\n") < 0)
            problem_ = "cannot write WirePlumber's configuration";
        env_.insert("XDG_CONFIG_HOME", config);
    }

    bool WaitFor(const QString& path) const {
        using namespace std::chrono_literals;
        for (int i = 0; i < 200; ++i) {
            if (QFileInfo::exists(path)) return true;
            std::this_thread::sleep_for(25ms);
        }
        return false;
    }

    const ServerKind kind_;
    QTemporaryDir dir_;
    QString socket_;
    QProcessEnvironment env_;
    std::vector<std::unique_ptr<QProcess>> processes_;
    std::string problem_;
};

}  // namespace soundtest
