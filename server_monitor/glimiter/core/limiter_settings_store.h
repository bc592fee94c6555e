#pragma once
// What the G limiter's game client keeps in the settings file: the protocol version it speaks
// ([Avconnect] AvVersion), learnt from the server and written when the connection closes, and
// its limits ([BanGravity]), written when the settings sheet is accepted. The settings store
// implements it; the client holds nothing else of the settings.

#include "server_monitor/glimiter/core/ban_gravity_settings.h"

namespace av::avmoni {

class LimiterSettingsStore {
public:
    virtual int avVersion() const = 0;
    virtual void setAvVersion(int version) = 0;
    // False when the file could not be written.
    virtual bool saveAvVersionOnClientClose() = 0;

    virtual const BanGravitySettings& banGravity() const = 0;
    virtual void setBanGravity(const BanGravitySettings& settings) = 0;
    // False when the file could not be written.
    virtual bool saveBanGravityOnSheet() = 0;

protected:
    LimiterSettingsStore() = default;
    ~LimiterSettingsStore() = default;
    LimiterSettingsStore(const LimiterSettingsStore&) = default;
    LimiterSettingsStore& operator=(const LimiterSettingsStore&) = default;
};

} // namespace av::avmoni
