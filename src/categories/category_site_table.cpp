#include "categories/category_site_table.h"

#include <array>
#include <span>

#include "common/codepage.h"

namespace sarvex {
namespace {

// One site as written in source. The default member initializers let most rows give only caption,
// host, path and form.
struct SiteRow {
  const char* caption;  // UTF-8
  const char* host;
  const char* path;  // from the first "/" up to the keyword
  KeywordForm form;
  const char* suffix = "";
  const char* switchCaption = nullptr;  // UTF-8; nullptr: the caption
};

// Short aliases used by the rows below.
constexpr KeywordForm kRaw = KeywordForm::Raw;
constexpr KeywordForm kUtf8 = KeywordForm::Utf8Escaped;
constexpr KeywordForm kGbk = KeywordForm::GbkEscaped;

// Row order is site order: the row at index n - 1 is site n. Each list here has as many rows as
// the siteCount its form has in the form facts; here that is nine for "TFMp3".
constexpr SiteRow kMp3[] = {
    {"有道", "mp3.youdao.com", "/search?q=", kUtf8},
    {"baidu", "mp3.baidu.com", "/m?f=ms&rn=&tn=baidump3&ct=134217728&word=", kRaw},
    {"搜狗", "mp3.sogou.com", "/music.so?pf=&a=&al=&ac=1&query=", kRaw},
    {"yahoo", "music.cn.yahoo.com", "/s?q=", kRaw},
    {"九天", "www.9sky.com", "/search/trk/", kRaw},
    {"soso", "music.soso.com", "/music.cgi?sc=mus&ch=s.m.nores.i&pid=&gid=&cin=&w=", kRaw},
    {"一听", "www.1ting.com", "/all.do?q=", kRaw},
    {"极限", "www.chinamp3.com", "/search.php?key=", kRaw},
    {"巨鲸", "www.top100.cn", "/search/index.aspx?keyword=", kUtf8},
};

constexpr SiteRow kSong[] = {
    {"baidu", "mp3.baidu.com", "/m?f=ms&rn=10&tn=baidump3lyric&ct=150994944&word=", kRaw},
    {"LRC", "www.jpwy.net", "/gc/search.php?song=", kRaw},
    {"千千在线", "www.qianqian.com", "/lrcresult.php?qword=", kRaw},
    {"Yahoo", "music.cn.yahoo.com",
     "/lyric.html?pid=ysearch&source=ysmi_hsch_r&mimetype=lyric&p=", kRaw},
    {"0920", "www.0920.org", "/lrc/s.asp?key=", kRaw},
    {"歌词LRC搜索", "www.gcsou.com", "/article/search.asp?act=Topic&keyword=", kRaw},
};

constexpr SiteRow kPic[] = {
    {"Google", "images.google.com.hk", "/images?hl=zh-CN&ie=GB2312&oe=GB2312&q=", kRaw},
    {"baidu", "image.baidu.com", "/i?tn=baiduimage&ct=201326592&lm=-1&cl=2&word=", kRaw},
    {"雅虎", "image.cn.yahoo.com", "/s?q=", kRaw},
    {"必应", "cn.bing.com", "/images/search?q=", kUtf8},
    {"搜狗", "pic.sogou.com", "/pics?query=", kRaw},
    {"soso", "image.soso.com", "/image.cgi?ch=s.p.in.i&pid=p.in.i&ty=&sc=img&w=", kRaw},
    {"网易", "image.youdao.com", "/search?q=", kRaw},
    {"中搜", "image.zhongsou.com", "/i?w=", kRaw},
};

constexpr SiteRow kPhy[] = {
    {"土豆", "so.tudou.com", "/nisearch/", kUtf8},
    {"56", "so.56.com", "/index?key=", kRaw},
    {"百度", "video.baidu.com", "/v?ct=301989888&rn=20&pn=0&db=0&s=0&fbl=1024&word=", kRaw},
    {"奇异", "so.qiyi.com", "/common/searchresult.html?key=", kRaw},
    {"酷6", "so.ku6.com", "/v/q", kUtf8},
    {"sogou", "v.sogou.com", "/v?query=", kRaw},
    {"SOSO", "video.soso.com", "/search/?w=", kRaw},
    {"m1905", "www.m1905.com", "/search/?type=all&q=", kUtf8},
    {"优酷", "so.youku.com", "/search_video/q_", kUtf8},
};

// The last row puts the keyword as a path segment after "/query/".
constexpr SiteRow kFilm[] = {
    {"乐乐", "www.leleso.com", "/Search.aspx?keyword=", kRaw},
    {"飞客", "www.fkee.com", "/search.aspx?q=", kRaw},
    {"泡泡", "www.sopopo.com", "/search.asp?keyword=", kRaw},
    {"QQ狗", "www.qqgou.com", "/inc/search.asp?keyword=", kRaw},
    {"迅雷", "movie.gougou.com", "/search?search=", kRaw},
    {"btChina", "search.btchina.net", "/btsearch.php?query=", kRaw},
    {"PCCO", "so.poco.cn", "/?from=movie_index&q=", kRaw},
    {"中国影视库", "www.mdbchina.com", "/query/", kRaw},
};

constexpr SiteRow kDict[] = {
    {"百度", "www.baidu.com", "/baidu?ie=gb2312&ct=1048576&cl=3&word=", kRaw},
    {"海词", "dict.cn", "/", kUtf8},
    {"google", "translate.google.com", "/translate_t?langpair=zh|en&text=", kUtf8},
    {"谷词", "www.godict.com", "/searchw.jsp?word=", kRaw},
    {"词霸", "www.iciba.com", "/", kRaw},
    {"中国词典", "www.microsofttranslator.com", "/", kUtf8},
    {"金山短语", "dj.iciba.com", "/", kUtf8},
    {"网易", "dict.163.com", "/search.php?q=", kUtf8},
    {"excite", "www.excite.co.jp", "/world/chinese/?before=", kUtf8},
    {"汉典", "www.zdic.net", "/zd/search/default.asp?q=", kUtf8},
    {"google日文", "translate.google.com", "/translate_t?langpair=zh|ja&text=", kUtf8},
};

constexpr SiteRow kMap[] = {
    {"Google", "ditu.google.cn", "/maps?complete=1&hl=zh-CN&newwindow=1&q=", kRaw},
    {"百度", "map.baidu.com", "/#word=", kRaw},
    {"搜狗", "map.sogou.com", "/new/#lq=", kRaw},
    {"SOSO", "www.mapabc.com", "/map.html?t=map&k=", kRaw},
    {"51", "www.51ditu.com", "/maps?c=", kRaw},
};

constexpr SiteRow kNews[] = {
    {"网易", "news.youdao.com", "/search.jsp?q=", kRaw},
    {"百度", "news.baidu.com", "/ns?cl=2&rn=20&tn=news&word=", kRaw},
    {"搜狗", "news.sogou.com", "/news?query=", kRaw},
    {"爱问", "iask.sina.com.cn", "/n?k=", kRaw},
    {"中搜", "news.zhongsou.com", "/n?w=", kRaw},
    {"人民", "news.goso.cn", "/so?q=", kUtf8},
    {"SOSO", "news.soso.com", "/n.q?sc=news&pid=n.idx&uin=&w=", kRaw},
    {"盘古", "www.panguso.com", "/search?n1=", kUtf8},
};

// The tenth row is the only one in the tables with the GBK form and a suffix that closes the path;
// the twelfth carries extra query fields after the keyword.
constexpr SiteRow kSoft[] = {
    {"华军", "search.newhua.com", "/search.asp?Keyword=", kRaw},
    {"天空", "search.skycn.com", "/search.php?ss_name=", kRaw},
    {"搜索", "www.soft8.net", "/soft8.php?page=1&word=", kRaw},
    {"迅雷", "soft.gougou.com", "/search?search=", kRaw},
    {"百度", "www.baidu.com", "/softwaresearch/s?tn=software&wd=", kRaw},
    {"硅谷", "download.enet.com.cn", "/search.php?keyword=", kRaw},
    {"多特", "www.duote.com", "/search.php?cmd=search&so=", kRaw},
    {"IT168", "down.it168.com", "/down2.asp?cName=", kRaw},
    {"太平洋", "dl.pconline.com.cn", "/search.jsp?keyword=", kRaw},
    // The keyword stands inside the path, between "search-" and "----1.html".
    {"电脑之家", "download.pchome.net", "/search-", kGbk, "----1.html"},
    {"新浪", "down.tech.sina.com.cn", "/download/d_search.php?f_name=", kRaw},
    {"霏凡", "www.crsky.com", "/search.asp?keyword=", kRaw,
     "&sType=ResName&action=s&imageField.x=14&imageField.y=8"},
    {"飞翔", "www.52z.com", "/Search.Asp?keyword=", kRaw},
};

constexpr SiteRow kFtp[] = {
    {"123cha", "www.123cha.com", "/ip/?q=", kRaw},
    {"华中大在线", "www.hustonline.net", "/list.aspx?word=", kRaw},
    {"清华大学IPCN", "search.ipcn.org", "/cgi-bin/ftpsearch?query=", kRaw},
    {"mbalib", "doc.mbalib.com", "/s?q=", kRaw},
};

constexpr SiteRow kBuy[] = {
    {"阿里巴巴", "search.china.alibaba.com", "/search/offer_search.htm?keywords=", kRaw},
    {"淘宝", "search1.taobao.com", "/browse/search_auction.htm?commend=all&q=", kRaw},
    {"拍拍", "search1.paipai.com",
     "/cgi-bin/comm_search?ac=1&Degree1=0&Degree2=0&Degree3=0&sClassid=0&sClassid1=&sClassid2=&"
     "sClassid3=&sClassid4=&Property=&KeyWord=",
     kRaw},
    {"易趣", "search.eachnet.com", "/search/basicsearch.do?satitle=", kUtf8},
    // The partner value names the referring site.
    {"慧聪", "s.hc360.com", "/adpage.cgi?A=sarvex&baiduw=", kRaw},
    {"当当网", "search.dangdang.com", "/search.aspx?key=", kRaw},
    {"卓越", "www.amazon.cn", "/search/search.asp?searchType=&searchWord=", kRaw},
    {"中国制造", "cn.made-in-china.com",
     "/productdirectory.do?action=hunt&style=v&code=0&comProvince=nolimit&order=0&word=", kRaw},
};

// The first row names its suffix "" only to reach the next field: its switch reads "百度知道" while
// its page tab reads "百度问吧". Row 8 is the TFAsk site with its own page-turn texts.
constexpr SiteRow kAsk[] = {
    {"百度问吧", "zhidao.baidu.com", "/q?ct=17&pn=0&tn=ikaslist&rn=10&word=", kRaw, "", "百度知道"},
    {"百度贴吧", "tieba.baidu.com",
     "/f?ct=352321536&tn=baiduPostSearch&rn=10&pn=0&lm=65536&sc=&kw=&rs2=1&myselectvalue=0&word=",
     kRaw},
    {"互动百科", "www.hudong.com", "/wiki/", kRaw},
    {"知识人", "iask.sina.com.cn", "/search_engine/search_knowledge_engine.php?key=", kRaw},
    {"奇虎经验", "www.qihoo.com", "/search.html?kw=", kRaw},
    {"天涯问吧", "wenda.tianya.cn", "/wenda/search?q=", kUtf8},
    {"知识堂", "ks.cn.yahoo.com", "/search/search_result2?p=", kRaw},
    {"baidu百科", "baike.baidu.com", "/w?ct=17&lm=0&tn=baiduWikiSearch&pn=0&rn=10&word=", kRaw},
    {"soso吧", "sobar.soso.com", "/sobar.q?op=SearchPost&proto=&kw=", kRaw},
    {"answers", "www.answers.com", "/", kUtf8},
    {"mbalib", "wiki.mbalib.com", "/wiki/Special:Search?search=", kUtf8},
};

// The span views the static arrays without copying them.
struct FormSites {
  std::string_view formName;
  std::span<const SiteRow> rows;
};

// The index of an entry here is also its index in AllTables. The size is part of the type, so
// listing more entries than it fails to compile.
constexpr std::array<FormSites, 12> kForms = {{
    {"TFMp3", kMp3},
    {"TFSong", kSong},
    {"TFPic", kPic},
    {"TFPhy", kPhy},
    {"TFFilm", kFilm},
    {"TFDict", kDict},
    {"TFMap", kMap},
    {"TFNews", kNews},
    {"TFSoft", kSoft},
    {"TFFtp", kFtp},
    {"TFBuy", kBuy},
    {"TFAsk", kAsk},
}};

// Every table prefix begins with this scheme; WithSiteHost strips it to find the host.
constexpr std::string_view kScheme = "http://";

std::vector<CategorySite> MakeTable(std::span<const SiteRow> rows) {
  std::vector<CategorySite> sites;
  // One CategorySite per row, in row order, so site n stays at index n - 1.
  sites.reserve(rows.size());
  for (const SiteRow& row : rows) {
    CategorySite site;
    site.caption = Gbk(row.caption);
    // A row without its own switch caption reuses the already converted caption.
    site.switchCaption = row.switchCaption ? Gbk(row.switchCaption) : site.caption;
    site.prefix = std::string(kScheme) + row.host + row.path;
    site.form = row.form;
    // The suffix is copied as written, without GBK conversion.
    site.suffix = row.suffix;
    sites.push_back(std::move(site));
  }
  return sites;
}

// Built once, on first use: the texts are converted to GBK there.
const std::array<std::vector<CategorySite>, kForms.size()>& AllTables() {
  // All twelve tables are built together on the first call, and the same array is returned
  // afterwards.
  static const auto tables = [] {
    std::array<std::vector<CategorySite>, kForms.size()> t;
    for (std::size_t i = 0; i < kForms.size(); ++i) t[i] = MakeTable(kForms[i].rows);
    return t;
  }();
  return tables;
}

}  // namespace

// Linear search by exact name. "TFMy" and unknown names get the shared static empty list, whose
// reference stays valid for the life of the program.
const std::vector<CategorySite>& CategorySiteTable(std::string_view formName) {
  static const std::vector<CategorySite> kNone;
  for (std::size_t i = 0; i < kForms.size(); ++i) {
    // AllTables is reached only on a match, so an unknown name never starts the conversion.
    if (kForms[i].formName == formName) return AllTables()[i];
  }
  return kNone;
}

std::string BuildSiteAddress(const CategorySite& site, std::string_view keyword) {
  return BuildQueryAddress(site.prefix, keyword, site.form, site.suffix);
}

// `sites` is taken by value, so the caller's list is untouched and the edited copy is returned.
std::vector<CategorySite> WithSiteHost(std::vector<CategorySite> sites, std::string_view host) {
  for (CategorySite& site : sites) {
    std::string_view rest = site.prefix;
    if (rest.starts_with(kScheme)) rest.remove_prefix(kScheme.size());
    // The first slash after the host starts the path and query. A prefix with no slash keeps
    // nothing, so it becomes the scheme and the new host alone.
    const std::size_t slash = rest.find('/');
    const std::string_view pathAndQuery =
        slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    site.prefix = std::string(kScheme) + std::string(host) + std::string(pathAndQuery);
  }
  return sites;
}

}  // namespace sarvex
