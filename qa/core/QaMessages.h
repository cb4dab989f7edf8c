// The private window messages by which the question workers report back, and the texts of
// the message boxes they show (UTF-8).
#pragma once

namespace qa {

// Numbers of our own, below the platform's user range; the handlers read no parameters
// beyond the record that travels with WM_QA_ANSWER_READY and WM_QA_FAILED.
inline constexpr unsigned WM_QA_PAGE_READY = 1000;   // the answer page has been saved
inline constexpr unsigned WM_QA_FAILED = 1001;       // the question could not be sent
inline constexpr unsigned WM_QA_ANSWER_READY = 1002; // a channel answer is complete

inline constexpr const char QA_MSG_CREATE_SOCKET_FAILED[] = "创建套接字错误,无法完成请求！";
inline constexpr const char QA_MSG_CONNECT_FAILED[] = "连接到服务器失败!无法完成请求！";
inline constexpr const char QA_MSG_SEND_FAILED[] = "发送请求失败!";
inline constexpr const char QA_MSG_SAVE_PAGE_FAILED[] = "无法保存回答页面!";

} // namespace qa
