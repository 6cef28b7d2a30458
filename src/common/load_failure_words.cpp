/*
 * Turns an HTTP status or a negative network error number into a short Chinese phrase. Each phrase
 * is a string literal, so the returned view stays valid for the whole run. Each switch groups the
 * codes that share a phrase and falls back to a broad phrase for the rest.
 */
#include "common/load_failure_words.h"

namespace sarvex {

std::string_view HttpStatusWords(int status) {
  switch (status) {
    case 400:
      return "请求有误";
    case 401:
    case 407:
      return "需要登录";
    case 403:
      return "禁止访问";
    case 404:
    case 410:
      return "网页不存在";
    case 429:
      return "访问太频繁";
    case 500:
      return "服务器内部错误";
    case 502:
    case 504:
      return "网关错误";
    case 503:
      return "服务暂时不可用";
    default:
      // Unlisted statuses split at 500: 501 gives the server-fault phrase and 402 gives the
      // refused-request phrase, as would any status below 400.
      return status >= 500 ? "服务器出错" : "服务器拒绝了请求";
  }
}

std::string_view NetErrorWords(int code) {
  switch (code) {
    case -105:  // NAME_NOT_RESOLVED
    case -137:  // NAME_RESOLUTION_FAILED
      return "找不到服务器";
    case -102:  // CONNECTION_REFUSED
      return "服务器拒绝连接";
    case -7:    // TIMED_OUT
    case -118:  // CONNECTION_TIMED_OUT
      return "连接超时";
    case -101:  // CONNECTION_RESET
      return "连接被重置";
    case -100:  // CONNECTION_CLOSED
    case -324:  // EMPTY_RESPONSE
      return "服务器没有答复就断开了连接";
    case -104:  // CONNECTION_FAILED
    case -109:  // ADDRESS_UNREACHABLE
      return "无法连接服务器";
    case -106:  // INTERNET_DISCONNECTED
      return "没有连接网络";
    case -6:  // FILE_NOT_FOUND
      return "找不到文件";
    case -10:  // ACCESS_DENIED
      return "没有权限";
    case -3:  // ABORTED
      return "已中止";
    case -310:  // TOO_MANY_REDIRECTS
      return "网页不断转向";
    default:
      // The certificate errors: -200 to -299.
      if (code <= -200 && code > -300) return "网站的证书有问题";
      return "网络错误";
  }
}

}  // namespace sarvex
