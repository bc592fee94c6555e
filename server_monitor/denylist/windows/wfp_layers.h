#pragma once
// The session flag, layer and condition keys the deny list's filters use, as the platform
// defines them (mingw-w64's headers declare the functions and types but not these values).

#include <windows.h>

namespace av {

// FWPM_SESSION_FLAG_DYNAMIC: the session's objects are deleted when it ends.
inline constexpr UINT32 kSessionFlagDynamic = 0x00000001;

// {5926dfc8-e3cf-4426-a283-dc393f5d0f9d}
inline constexpr GUID kLayerInboundTransportV4{
    0x5926dfc8, 0xe3cf, 0x4426, {0xa2, 0x83, 0xdc, 0x39, 0x3f, 0x5d, 0x0f, 0x9d}};
// {09e61aea-d214-46e2-9b21-b26b0b2f28c8}
inline constexpr GUID kLayerOutboundTransportV4{
    0x09e61aea, 0xd214, 0x46e2, {0x9b, 0x21, 0xb2, 0x6b, 0x0b, 0x2f, 0x28, 0xc8}};
// {d9ee00de-c1ef-4617-bfe3-ffd8f5a08957}
inline constexpr GUID kConditionIpLocalAddress{
    0xd9ee00de, 0xc1ef, 0x4617, {0xbf, 0xe3, 0xff, 0xd8, 0xf5, 0xa0, 0x89, 0x57}};
// {b235ae9a-1d64-49b8-a44c-5ff3d9095045}
inline constexpr GUID kConditionIpRemoteAddress{
    0xb235ae9a, 0x1d64, 0x49b8, {0xa4, 0x4c, 0x5f, 0xf3, 0xd9, 0x09, 0x50, 0x45}};
// {3971ef2b-623e-4f9a-8cb1-6e79b806b9a7}
inline constexpr GUID kConditionIpProtocol{
    0x3971ef2b, 0x623e, 0x4f9a, {0x8c, 0xb1, 0x6e, 0x79, 0xb8, 0x06, 0xb9, 0xa7}};
// {0c1ba1af-5765-453f-af22-a8f791ac775b}
inline constexpr GUID kConditionIpLocalPort{
    0x0c1ba1af, 0x5765, 0x453f, {0xaf, 0x22, 0xa8, 0xf7, 0x91, 0xac, 0x77, 0x5b}};
// {c35a604d-d22b-4e1a-91b4-68f674ee674b}
inline constexpr GUID kConditionIpRemotePort{
    0xc35a604d, 0xd22b, 0x4e1a, {0x91, 0xb4, 0x68, 0xf6, 0x74, 0xee, 0x67, 0x4b}};

} // namespace av
