// The texts of the message boxes the question workers report (UTF-8).
#pragma once

namespace qa {

inline constexpr const char QA_MSG_CREATE_SOCKET_FAILED[] = "创建套接字错误,无法完成请求！";
inline constexpr const char QA_MSG_CONNECT_FAILED[] = "连接到服务器失败!无法完成请求！";
inline constexpr const char QA_MSG_SEND_FAILED[] = "发送请求失败!";
inline constexpr const char QA_MSG_SAVE_PAGE_FAILED[] = "无法保存回答页面!";

} // namespace qa
