// The texts of the message boxes the question workers report (UTF-8).
#pragma once

namespace qa {

inline constexpr const char QA_MSG_CREATE_SOCKET_FAILED[] = "创建套接字错误,无法完成请求！";
inline constexpr const char QA_MSG_CONNECT_FAILED[] = "连接到服务器失败!无法完成请求！";
inline constexpr const char QA_MSG_SEND_FAILED[] = "发送请求失败!";
inline constexpr const char QA_MSG_SAVE_PAGE_FAILED[] = "无法保存回答页面!";
// What the browser window's own page says when a question brought no answer page
// (qa::FailurePage): the service's response passed the bounds of a page (header or body),
// the question ran out of time, or the service closed without a page.
inline constexpr const char QA_MSG_PAGE_TOO_LONG[] = "回答太长";
inline constexpr const char QA_MSG_QUERY_TIMED_OUT[] = "查询超时";
inline constexpr const char QA_MSG_NO_ANSWER[] = "问答服务没有回答";
// The failure page's link to the home page.
inline constexpr const char QA_MSG_BACK_HOME[] = "回到主页";
// The question would not fit the request: it is not asked.
inline constexpr const char QA_MSG_QUESTION_TOO_LONG[] = "问题太长";

} // namespace qa
