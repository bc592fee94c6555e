#pragma once
// Avclnt's window driven through its application object with captured datagrams, as a live
// capture would hand them in, on a clock the tests set: the game server 10.0.0.9:7915 and the
// player's client 10.0.0.2 on local ports of its choice.

#include "capture/core/raw_address.h"
#include "client_monitor/app/cavclntapp.h"
#include "client_monitor/qt/avclnt_view.h"
#include "client_monitor/qt/child_frame.h"
#include "client_monitor/qt/main_frame.h"
#include "common/clock.h"
#include "tests/capture/datagram_builder.h"
#include "tests/client_monitor/flight/decoder_support.h"
#include "tests/client_monitor/sounds/qt/recording_sound_player.h"
#include "tests/common/temp_folder.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace av::test {

inline constexpr std::uint16_t kLocalPort = 40000;
inline constexpr std::uint16_t kLocalPortB = 40001;
inline constexpr std::uint16_t kLocalPortC = 40002;

class AvclntWindow : public ::testing::Test {
protected:
    AvclntWindow() : clock(1'700'000'000) {}
    ~AvclntWindow() override { close(); }

    // Settings for a run that captures nothing by itself (the tests hand in the datagrams).
    void writeSettings(std::string_view extra = "") {
        writeBytes(dir / "Avclnt.ini", "[ProgramData]\r\nStartUp=0\r\n" + std::string(extra));
    }

    // The start-up up to the start-up connection window, as the program runs it.
    CMainFrame& open(FrameDesktop desktop = FrameDesktop{false}) {
        if (!std::filesystem::exists(dir / "Avclnt.ini"))
            writeSettings();
        app = std::make_unique<CAvclntApp>(dir.path(), dir.path().string(), clock, parts);
        app->setFixedLocalAddresses({rawAddress(10, 0, 0, 2)});
        frame = std::make_unique<CMainFrame>(*app, clock, sounds, desktop);
        app->startUp();
        app->loadLocalAddresses(); // nothing captures: the tests hand in the datagrams
        QCoreApplication::processEvents();
        return *frame;
    }

    // The exit, as the program takes it.
    void close() {
        frame.reset();
        if (app)
            app->shutDown();
        app.reset();
    }

    // A segment between the game server and the local client's port.
    static Bytes segment(bool fromServer, const Bytes& payload, std::uint16_t localPort,
                         std::uint8_t flags = 0x18) {
        DatagramSpec s;
        s.source = fromServer ? std::array<std::uint8_t, 4>{10, 0, 0, 9}
                              : std::array<std::uint8_t, 4>{10, 0, 0, 2};
        s.destination = fromServer ? std::array<std::uint8_t, 4>{10, 0, 0, 2}
                                   : std::array<std::uint8_t, 4>{10, 0, 0, 9};
        s.sourcePort = fromServer ? 7915 : localPort;
        s.destinationPort = fromServer ? localPort : 7915;
        s.flags = flags;
        s.payload = payload;
        return buildDatagram(s);
    }

    void fromServer(const Bytes& payload, std::uint16_t localPort = kLocalPort) {
        app->onDatagram(segment(true, payload, localPort), 0);
    }
    void fromClient(const Bytes& payload, std::uint16_t localPort = kLocalPort) {
        app->onDatagram(segment(false, payload, localPort), 0);
    }
    // FIN from the server.
    void finish(std::uint16_t localPort = kLocalPort) {
        app->onDatagram(segment(true, {}, localPort, 0x11), 0);
    }

    // Another player who has joined and sent three states (so the list shows it).
    void otherFlying(std::uint32_t id, std::string_view user, std::string_view aircraft, int g,
                     std::uint16_t localPort = kLocalPort) {
        fromServer(
            join({addFrame(id, user, aircraft, 1, 1), state(id, g), state(id, g), state(id, g)}),
            localPort);
    }
    // The player's own aircraft, added by the server and flying.
    void ownFlying(std::uint32_t id, std::string_view user, std::string_view aircraft) {
        fromServer(addFrame(id, user, aircraft, 0, 0));
        for (int i = 0; i < 3; ++i)
            fromClient(state(id, 10));
    }

    CAvclntView& view(std::size_t k = 0) const { return frame->ChildFrames().at(k)->View(); }

    // One column of a view's list, top to bottom, after a refresh.
    std::vector<std::string> column(int c, std::size_t k = 0) const {
        view(k).Refresh();
        std::vector<std::string> out;
        for (int r = 0; r < view(k).GetItemCount(); ++r)
            out.push_back(view(k).GetItemText(r, c).toStdString());
        return out;
    }

    void clickHeader(CAvclntView& list, int c) {
        QHeaderView* h = list.header();
        const QPoint at(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }

    std::vector<std::string> childCaptions() const {
        std::vector<std::string> out;
        for (CChildFrame* child : frame->ChildFrames())
            out.push_back(child->windowTitle().toStdString());
        return out;
    }

    TempFolder dir;
    ManualClock clock;
    RecordingSoundPlayer sounds;
    // The capture, interface table and timer; the system's unless a test sets them.
    std::shared_ptr<AvclntLiveParts> parts;
    std::unique_ptr<CAvclntApp> app;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace av::test
