#pragma once
// What the chat tab's line for a broadcast shows: its button, its field, why the button is off
// and why a line was not sent.

namespace av::avmoni_ui {

inline constexpr const char* kSendText = "送信";
inline constexpr const char* kMessagePlaceholder = "全員へのメッセージ";
// The button's tip while it can send; %1 is the G limiter's login name.
inline constexpr const char* kSendTip = "「(%1)メッセージ」としてプレイヤー全員に送ります";

// Why the button is off, beside it and as its tip.
inline constexpr const char* kNoLimiterReason = "G リミッターがないため送信できません";
inline constexpr const char* kLimiterOffReason =
    "G リミッターが無効のため送信できません (設定の「G リミッター」で有効にできます)";
inline constexpr const char* kNotConnectedReason =
    "G リミッターがゲームサーバーに接続していないため送信できません";

// A line that was not sent: the caption and the reasons.
inline constexpr const char* kNotSentCaption = "送信できません";
// %1 the line's length, %2 the most the game takes, %3 how much is over; all in the game's
// characters.
inline constexpr const char* kTooLongMessage =
    "メッセージが長すぎます。ログイン名を含めた行はゲームの文字で %1 文字 (全角文字は 2 文字) "
    "あり、ゲームが送れるのは %2 文字までです。あと %3 文字分短くしてください。";
// %1 the character, %2 its code point (U+...).
inline constexpr const char* kNotInGameEncodingMessage =
    "「%1」(%2) はゲームの文字コード (Shift-JIS) にないため送れません。";
// %1 the code point.
inline constexpr const char* kControlCharacterMessage = "制御文字 (%1) は送れません。";
inline constexpr const char* kNotUtf8Message = "文字コードが正しくないため送れません。";
inline constexpr const char* kEmptyMessage = "送るメッセージがありません。";
inline constexpr const char* kNotTakenMessage =
    "G リミッターの接続がメッセージを受け付けませんでした (接続し直している途中です)。";

} // namespace av::avmoni_ui
