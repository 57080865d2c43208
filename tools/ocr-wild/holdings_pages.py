#!/usr/bin/env python3
"""Holdings pages as real apps draw what the earlier sets never drew, by headless Chromium.

    holdings_pages.py [--jobs N] [--html] <output folder> [<id regex>]
      -> <id>.png or <id>.jpg and <id>.expected.json per page (those whose
         id the expression finds, when one is given); --html keeps each
         page's <id>.html beside it

A fifth set beside tools/ocr-broker, drawn with its machinery: market pills
before, after, boxed and glued to names; signs told by arrows alone; a tablet's
split view with a watchlist pane and an index strip; an order list under the
holdings and an account card grid over them; long captures with section bars,
subtotals and the header repeated; mainland pages whose Hong Kong rows are
priced in HK$ and valued in yuan; a chat banner, a watermark, zebra stripes
and a selected row; desktop clients at 150 % and 2x with a currency column;
a landscape phone; three-line fund cells; rows with buttons; a page forwarded
twice; a black OLED page; rows cut at the top and at the bottom, a JPEG cut
short; a line of figures above the first row. Real security names no other
part of the project uses. Two fixed halves: pages whose id starts with
"tuning-" may be looked at while recognition is tuned; "report-" pages are
only ever reported. Their names never overlap.

Each truth lists, besides the holdings, the rows of the page's other lists
and the texts that are no holding ("others"), so a row of another list taken
for a holding and a note of an unread row that is no holding can be counted.

Exits 77 (a skipped test to CTest) when chromium or ImageMagick is missing.
Everything is seeded: the same Chromium, ImageMagick and fonts give the same
pages.
"""

import html
import importlib.util
import json
import random
import re
import subprocess
import sys
import tempfile
from collections import namedtuple
from pathlib import Path

HERE = Path(__file__).resolve().parent


def sibling(folder):
    """Another set's script, for its drawing machinery and its names."""
    path = HERE.parent / folder / "holdings_pages.py"
    spec = importlib.util.spec_from_file_location(folder.replace("-", "_"), path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


broker = sibling("ocr-broker")
Look, cents, grouped, holdings, esc = broker.Look, broker.cents, broker.grouped, broker.holdings, broker.esc
MINUS, EN_DASH = broker.MINUS, broker.EN_DASH
SANS, SANS_TC, WQY, SERIF = broker.SANS, broker.SANS_TC, broker.WQY, broker.SERIF

# Real securities with their codes, by the names the apps print. In every
# list even places go to the tuning half and odd places to the report half:
# keep the order, add at the end, in pairs.
A_SHARES = [
    ("皖通高速", "600012"), ("中原高速", "600020"), ("福建高速", "600033"), ("楚天高速", "600035"), ("山东高速", "600350"),
    ("深高速", "600548"), ("四川成渝", "601107"), ("厦门空港", "600897"), ("广深铁路", "601333"), ("铁龙物流", "600125"),
    ("中国外运", "601598"), ("建发股份", "600153"), ("厦门国贸", "600755"), ("物产中大", "600704"), ("厦门象屿", "600057"),
    ("中远海特", "600428"), ("中远海发", "601866"), ("天津港", "600717"), ("辽港股份", "601880"), ("重庆港", "600279"),
    ("广州港", "601228"), ("连云港", "601008"), ("盐田港", "000088"), ("招商港口", "001872"), ("唐山港", "601000"),
    ("瀚蓝环境", "600323"), ("重庆水务", "601158"), ("洪城环境", "600461"), ("兴蓉环境", "000598"), ("伟明环保", "603568"),
    ("碧水源", "300070"), ("广州发展", "600098"), ("上海电力", "600021"), ("三峡水利", "600116"), ("福能股份", "600483"),
    ("京能电力", "600578"), ("内蒙华电", "600863"), ("南网储能", "600995"), ("深圳能源", "000027"), ("粤电力A", "000539"),
    ("皖能电力", "000543"), ("建投能源", "000600"), ("吉电股份", "000875"), ("湖北能源", "000883"), ("长源电力", "000966"),
    ("黔源电力", "002039"), ("南网能源", "003035"), ("古越龙山", "600059"), ("金种子酒", "600199"), ("天佑德酒", "002646"),
    ("天味食品", "603317"), ("立高食品", "300973"), ("广州酒家", "603043"), ("三元股份", "600429"), ("仙乐健康", "300791"),
    ("雅戈尔", "600177"), ("七匹狼", "002029"), ("九牧王", "601566"), ("太平鸟", "603877"), ("老凤祥", "600612"),
    ("潮宏基", "002345"), ("周大生", "002867"), ("飞亚达", "000026"), ("大商股份", "600694"), ("武商集团", "000501"),
    ("百联股份", "600827"), ("西藏药业", "600211"), ("达仁堂", "600329"), ("健康元", "600380"), ("国药股份", "600511"),
    ("康恩贝", "600572"), ("江中药业", "600750"), ("华北制药", "600812"), ("马应龙", "600993"), ("柳药集团", "603368"),
    ("寿仙谷", "603896"), ("国药一致", "000028"), ("吉林敖东", "000623"), ("仁和药业", "000650"), ("京新药业", "002020"),
    ("双鹭药业", "002038"), ("桂林三金", "002275"), ("奇正藏药", "002287"), ("众生药业", "002317"), ("仙琚制药", "002332"),
    ("海普瑞", "002399"), ("康弘药业", "002773"), ("葵花药业", "002737"), ("安科生物", "300009"),
    ("振东制药", "300158"), ("舒泰神", "300204"), ("拓邦股份", "002139"), ("漫步者", "002351"), ("和而泰", "002402"),
    ("兴森科技", "002436"), ("巨星科技", "002444"), ("双环传动", "002472"), ("天山铝业", "002532"), ("百润股份", "002568"),
    ("海能达", "002583"), ("金禾实业", "002597"), ("科达利", "002850"), ("特锐德", "300001"), ("网宿科技", "300017"),
    ("东方日升", "300118"), ("北京君正", "300223"), ("卫宁健康", "300253"), ("利亚德", "300296"), ("菲利华", "300395"),
    ("江丰电子", "300666"), ("国科微", "300672"), ("电连技术", "300679"), ("光威复材", "300699"), ("捷佳伟创", "300724"),
    ("美畅股份", "300861"), ("杭可科技", "688006"), ("中国通号", "688009"), ("安恒信息", "688023"), ("派能科技", "688063"),
    ("凯赛生物", "688065"), ("天奈科技", "688116"), ("西部超导", "688122"), ("康希诺", "688185"), ("柏楚电子", "688188"),
    ("华峰测控", "688200"), ("翱捷科技", "688220"), ("天岳先进", "688234"), ("南网科技", "688248"), ("百克生物", "688276"),
    ("特宝生物", "688278"), ("中复神鹰", "688295"), ("奕瑞科技", "688301"), ("亿华通", "688339"), ("三一重能", "688349"),
    ("国博电子", "688375"), ("复旦微电", "688385"), ("百利天恒", "688506"), ("奥特维", "688516"), ("和辉光电", "688538"),
    ("孚能科技", "688567"), ("艾力斯", "688578"), ("正帆科技", "688596"), ("纳微科技", "688690"), ("东威科技", "688700"),
    ("珠海冠宇", "688772"), ("中控技术", "688777"), ("天能股份", "688819"), ("青农商行", "002958"), ("上海银行", "601229"),
    ("红塔证券", "601236"), ("西南证券", "600369"), ("天风证券", "601162"), ("中泰证券", "600918"), ("中银证券", "601696"),
    ("长城证券", "002939"), ("南京证券", "601990"), ("国海证券", "000750"), ("山西证券", "002500"), ("东兴证券", "601198"),
    ("国投资本", "600061"), ("国联证券", "601456"), ("华林证券", "002945"), ("太平洋", "601099"), ("华鑫股份", "600621"),
    ("越秀资本", "000987"), ("中原证券", "601375"), ("首创证券", "601136"), ("信达证券", "601059"), ("陆家嘴", "600663"),
    ("浦东金桥", "600639"), ("外高桥", "600648"), ("张江高科", "600895"), ("金融街", "000402"), ("首开股份", "600376"),
    ("荣盛发展", "002146"), ("招商积余", "001914"), ("城建发展", "600266"),
]

# Hong Kong listings: the simplified name a mainland broker prints on a
# 港股通 row, and the traditional one a Hong Kong app prints.
HONG_KONG = [
    ("海通证券", "海通證券", "06837"), ("中国银河", "中國銀河", "06881"), ("上海石化", "上海石化", "00338"),
    ("中远海能", "中遠海能", "01138"), ("深圳国际", "深圳國際", "00152"), ("深圳高速公路股份", "深圳高速公路股份", "00548"),
    ("江苏宁沪高速公路", "江蘇寧滬高速公路", "00177"), ("浙江沪杭甬", "浙江滬杭甬", "00576"),
    ("越秀交通基建", "越秀交通基建", "01052"), ("北京首都机场股份", "北京首都機場股份", "00694"),
    ("美兰空港", "美蘭空港", "00357"), ("明源云", "明源雲", "00909"), ("微盟集团", "微盟集團", "02013"),
    ("心动公司", "心動公司", "02400"), ("网龙", "網龍", "00777"), ("创梦天地", "創夢天地", "01119"),
    ("阜博集团", "阜博集團", "03738"), ("中国儒意", "中國儒意", "00136"), ("周黑鸭", "周黑鴨", "01458"),
    ("维他奶国际", "維他奶國際", "00345"), ("天福", "天福", "06868"), ("中国食品", "中國食品", "00506"),
    ("维珍妮", "維珍妮", "02199"), ("宝胜国际", "寶勝國際", "03813"), ("裕元集团", "裕元集團", "00551"),
    ("普拉达", "普拉達", "01913"), ("九兴控股", "九興控股", "01836"), ("JS环球生活", "JS環球生活", "01691"),
]

# US listings by the Chinese names the apps print under the ticker, and by
# their English names.
US = [
    ("微策略", "MSTR"), ("易贝", "EBAY"), ("亿客行", "EXPE"), ("来福车", "LYFT"), ("法拉利", "RACE"),
    ("本田汽车", "HMC"), ("诺斯罗普格鲁曼", "NOC"), ("微芯科技", "MCHP"), ("福泰制药", "VRTX"), ("渤健", "BIIB"),
    ("葛兰素史克", "GSK"), ("赛诺菲", "SNY"), ("金佰利", "KMB"), ("劳氏", "LOW"), ("嘉信理财", "SCHW"),
    ("汽车之家", "ATHM"), ("斗鱼", "DOYU"), ("挚文集团", "MOMO"), ("万国数据", "GDS"), ("涂鸦智能", "TUYA"),
    ("诺亚财富", "NOAH"), ("迅雷", "XNET"), ("搜狐", "SOHU"), ("小牛电动", "NIU"), ("传奇生物", "LEGN"),
    ("再鼎医药", "ZLAB"), ("MongoDB", "MDB"), ("Atlassian", "TEAM"), ("Workday", "WDAY"), ("Affirm", "AFRM"),
    ("DocuSign", "DOCU"), ("Twilio", "TWLO"), ("DraftKings", "DKNG"), ("Roku", "ROKU"), ("Etsy", "ETSY"),
    ("T-Mobile US", "TMUS"),
]

# Open-end funds by their full names.
FUNDS = [
    ("景顺长城鼎益混合(LOF)A", "162605"), ("兴全合宜混合(LOF)A", "163417"), ("汇添富价值精选混合A", "519069"),
    ("华夏能源革新股票A", "003834"), ("银华中小盘精选混合", "180031"), ("广发双擎升级混合A", "005911"),
    ("中欧时代先锋股票A", "001938"), ("前海开源公用事业股票", "005669"), ("农银汇理新能源主题灵活配置混合", "002190"),
    ("工银瑞信文体产业股票A", "001714"), ("信达澳银新能源产业股票", "001410"), ("诺德价值优势混合", "570001"),
    ("东方红睿丰灵活配置混合(LOF)", "169101"), ("交银施罗德定期支付双息平衡混合", "519732"),
    ("嘉实新兴产业股票", "000751"), ("万家行业优选混合(LOF)", "161903"),
]

KINDS = {"a": [(n, c) for n, c in A_SHARES], "hk": [(s, c) for s, _, c in HONG_KONG], "us": US, "fund": FUNDS}
TRADITIONAL = {s: t for s, t, _ in HONG_KONG}
OWN_NAMES = [n for names in KINDS.values() for n, _ in names] + [t for _, t, _ in HONG_KONG]


def half_names(half, kind):
    names = KINDS[kind]
    return [dict(name=n, code=c, kind=kind) for n, c in (names[0::2] if half == "tuning" else names[1::2])]


# --- what a page shows besides its holdings ---------------------------------------

INDICES = [("上证指数", 3000, 3600), ("深证成指", 9000, 11500), ("创业板指", 1800, 2400), ("科创50", 800, 1100),
           ("恒生指数", 16000, 24000), ("恒生科技", 3500, 5600), ("纳斯达克", 15000, 19000), ("道琼斯", 38000, 44000)]
BANNERS = ["今天大盘又跌了，你那边怎么样", "周五一起吃饭吗？我请客", "收盘了，明天再看看要不要加仓",
           "别忘了把报告发我一份", "刚看到消息，下午开会改到三点"]
STATUS = ["已连接行情主站", "行情数据延时15分钟", "数据更新于 15:00:03", "账户已登录 · 安全退出"]
DISCLAIMERS = ["以上数据仅供参考，以实际成交为准", "市场有风险，投资需谨慎", "港股通交易以人民币交收，汇率以结算为准"]
FUND_TAGS = ["股票型 | 中高风险", "混合型 | 中风险", "指数型 | 中高风险", "债券型 | 中低风险"]


class Page(namedtuple("Page", "layout theme size ratio minus green font extra")):
    """A page: its layout, theme, CSS pixels across and down, device-pixel
    ratio, minus sign, gains green, font and what else it does (extra)."""


PAGES = [
    Page("pillsbefore", "light", (390, 844), 3, "-", False, SANS, {}),
    Page("pillsafter", "light", (393, 852), 3, MINUS, False, SANS, {}),
    Page("pillsglued", "dark", (390, 844), 3, "-", False, SANS, {}),
    Page("pillsmarket", "light", (414, 896), 3, EN_DASH, False, SANS, {}),
    Page("arrows", "light", (390, 844), 3, "-", True, SANS_TC, {"arrows": "▲▼"}),
    Page("arrowshollow", "dark", (390, 844), 3, "-", True, SANS_TC, {"arrows": "△▽"}),
    Page("arrowsafter", "light", (414, 896), 3, "-", False, SANS, {"arrows": "↑↓"}),
    Page("split", "light", (1180, 820), 2, "-", False, SANS, {}),
    Page("orders", "light", (430, 932), 3, MINUS, False, SANS, {}),
    Page("cards", "light", (390, 844), 3, "-", False, SANS, {}),
    Page("sections", "light", (390, 0), 3, "-", False, SANS, {}),
    Page("connect", "light", (393, 852), 3, "-", False, SANS, {}),
    Page("banner", "light", (390, 844), 3, "-", False, SANS, {}),
    Page("watermark", "light", (390, 844), 3, EN_DASH, False, SANS, {}),
    Page("zebra", "light", (1280, 800), 1.5, "-", False, SANS, {}),
    Page("desktop2x", "light", (1280, 800), 2, MINUS, False, WQY, {}),
    Page("landscape", "dark", (844, 390), 3, "-", False, SANS, {}),
    Page("fund3", "light", (390, 844), 3, "-", False, SANS, {}),
    Page("buttons", "light", (390, 844), 3, "-", False, SANS, {}),
    Page("forwarded", "light", (390, 844), 3, "-", False, SANS, {"forwarded": True}),
    Page("oled", "oled", (390, 844), 3, "-", False, SANS, {"plus": False}),
    Page("cuttop", "light", (390, 560), 3, "-", False, SANS, {"cut": True}),
    Page("cutjpeg", "light", (390, 844), 3, "-", False, SANS, {"cutjpeg": 0.8}),
    Page("figures", "light", (390, 844), 3, "-", False, SANS, {}),
    Page("figuresbare", "dark", (390, 700), 3, MINUS, False, SANS, {}),
]

# The style a page is totalled under: its layout family.
FAMILIES = {"pillsbefore": "pills", "pillsafter": "pills", "pillsglued": "pills", "pillsmarket": "pills",
            "arrows": "arrows", "arrowshollow": "arrows", "arrowsafter": "arrows", "split": "split",
            "orders": "lists", "cards": "lists", "buttons": "lists", "sections": "sections", "connect": "connect",
            "banner": "chrome", "watermark": "chrome", "figures": "chrome", "figuresbare": "chrome",
            "zebra": "desktop", "desktop2x": "desktop", "landscape": "phone", "oled": "phone", "fund3": "phone",
            "forwarded": "chat", "cuttop": "cut", "cutjpeg": "cut"}

THEMES = dict(broker.THEMES)
THEMES["oled"] = dict(bg="#000000", card="#000000", text="#f2f2f2", sub="#8a8a8a", line="#1a1a1a", rise="#ff4040",
                      fall="#20c060", bar="#000000", flat="#8a8a8a", head="#000000")


def tag_of(entry):
    """The market tag an app puts beside a name: 沪 深 科 创 for A-shares, 港 for Hong Kong, 美 for US."""
    code = entry["code"]
    if entry["kind"] == "hk":
        return "港"
    if entry["kind"] == "us":
        return "美"
    return "科" if code.startswith("688") else "创" if code.startswith("30") else "沪" if code[0] in "56" else "深"


PILL_WORDS = {"港股通"}


def latin_tag(entry):
    return {"hk": "HK", "us": "US"}.get(entry["kind"], "SH" if entry["code"][0] in "56" else "SZ")


class Wild(Look):
    """The fourth set's look, with signs told by arrows where the page does."""

    def __init__(self, page):
        page_for_look = page._replace(theme="dark") if page.theme == "oled" else page
        super().__init__(page_for_look)
        self.c = dict(THEMES[page.theme])
        if page.green:
            self.c["rise"], self.c["fall"] = self.c["fall"], self.c["rise"]
        self.arrows = page.extra.get("arrows")

    def pct(self, change, percent=True):
        if not self.arrows:
            return super().pct(change, percent)
        digits = grouped(change) + ("%" if percent else "")
        if cents(change) == 0:
            return digits, 0.0
        up, down = self.arrows
        arrow = up if change > 0 else down
        return (digits + arrow if arrow in "↑↓" else arrow + digits), float(cents(change))


def document(look, size, body, css):
    return broker.document(look, size, body, css)


# --- the rows: one table renderer with what each layout adds ---------------------

PHONE_CSS = broker.FRAME_CSS + broker.TABLE_CSS + """
.tag{display:inline-block;font-size:10px;line-height:14px;padding:0 3px;border:1px solid currentColor;border-radius:3px;
  margin:0 4px;vertical-align:2px;font-weight:500}
.tag.沪,.tag.SH{color:#e8590c} .tag.深,.tag.SZ{color:#1c7ed6} .tag.港,.tag.HK{color:#7048e8} .tag.美,.tag.US{color:#0ca678}
.tag.科,.tag.创{color:#c2255c} .tag.融{color:#5c940d} .tag.通{color:#7048e8}
.tag.fill{color:#fff;border-color:transparent;background:#7048e8}
.gl{font-weight:600}
.gl.沪,.gl.SH{color:#e8590c} .gl.深,.gl.SZ{color:#1c7ed6} .gl.港,.gl.HK{color:#7048e8} .gl.科,.gl.创{color:#c2255c}
.gl.融{color:#5c940d} .gl.通{color:#7048e8} .gl.US{color:#0ca678}
.row.sel{background:#e7f0ff} .row.z{background:var(--head)}
.btns{display:flex;gap:6px;justify-content:flex-end;margin-top:4px}
.btns span{font-size:12px;line-height:20px;padding:0 9px;border-radius:10px;color:#fff}
.btns .b{background:var(--rise)} .btns .s{background:#1c7ed6}
.banner{position:absolute;left:8px;right:8px;top:48px;height:70px;border-radius:14px;background:rgba(250,250,250,.96);
  box-shadow:0 4px 18px rgba(0,0,0,.25);padding:10px 14px;z-index:5;color:#111}
.banner b{font-size:13px;display:block;color:#666;font-weight:500}
.banner span{font-size:15px;display:block;margin-top:4px}
.wm{position:absolute;left:-200px;top:-200px;right:-200px;bottom:-200px;z-index:4;pointer-events:none;transform:rotate(-28deg);
  display:flex;flex-wrap:wrap;align-content:flex-start;gap:70px 60px;padding:40px;opacity:.2;font-size:17px;color:#555}
.sechead{height:34px;display:flex;align-items:center;justify-content:space-between;padding:0 14px;font-size:14px;font-weight:600;
  background:var(--bg);border-bottom:1px solid var(--line)}
.sechead span{font-weight:400;color:var(--sub);font-size:12px}
.subtotal{height:30px;display:flex;align-items:center;justify-content:flex-end;gap:14px;padding:0 14px;font-size:12px;color:var(--sub);
  background:var(--card);border-bottom:1px solid var(--line)}
.figline{height:26px;display:flex;justify-content:space-between;align-items:center;padding:0 14px;font-size:14px;background:var(--card)}
.cardgrid{display:grid;grid-template-columns:1fr 1fr;gap:8px;padding:6px 12px 10px}
.acard{background:var(--card);border-radius:10px;padding:8px 12px;height:74px}
.acard b{font-size:13px;font-weight:600;display:block}
.acard .v{font-size:17px;font-weight:600;margin-top:3px}
.acard .p{font-size:12px;margin-top:1px}
.olist .ohead,.olist .orow{display:grid;grid-template-columns:1.3fr 1fr 1fr 0.8fr;padding:0 14px;align-items:center;column-gap:8px;background:var(--card)}
.olist .ohead{height:30px;font-size:12px;color:var(--sub);border-bottom:1px solid var(--line)}
.olist .orow{height:50px;border-bottom:1px solid var(--line);font-size:14px}
.olist .r{text-align:right}
.olist .side{font-size:11px;color:#fff;border-radius:3px;padding:0 4px;margin-right:5px}
.olist .side.b{background:var(--rise)} .olist .side.s{background:#1c7ed6}
.otitle{height:36px;display:flex;align-items:center;padding:0 14px;font-size:15px;font-weight:600;background:var(--bg)}
.chev{float:right;color:var(--sub);font-size:20px;line-height:20px}
.fcell{background:var(--card);border-bottom:1px solid var(--line);padding:9px 14px;height:96px}
.fcell .n{font-size:15px;font-weight:600;white-space:nowrap}
.fcell .t{font-size:11px;color:var(--sub);margin-top:2px}
.fcell .g{display:grid;grid-template-columns:1.2fr 0.9fr 1fr;margin-top:6px}
.fcell .g label{display:block;font-size:11px;color:var(--sub)}
.fcell .g span{display:block;font-size:15px;margin-top:1px}
.fcell .g div:not(:first-child){text-align:right}
.foot{padding:12px 14px;font-size:11px;color:var(--sub)}
"""

ROW = 58


def name_cell(look, r, pills):
    """The name as the row prints it, with its market tag where the page puts one."""
    name = esc(r["shown_name"])
    mode = pills.get("mode") if pills else None
    if not mode or not r.get("pill"):
        return name
    pill = r["pill"]
    if mode == "before":
        return f'<span class="tag {pill}">{pill}</span>{name}'
    if mode == "after":
        return f'{name}<span class="tag {pill}">{pill}</span>'
    if mode == "glued":
        return (f'<span class="gl {pill}">{pill}</span>{name}' if r.get("glue_before")
                else f'{name}<span class="gl {pill}">{pill}</span>')
    if mode == "spaced":
        return f'<span class="tag fill">{pill}</span> {name}'
    raise ValueError(mode)


def columns_for(layout, look, pills):
    """Header, right-aligned, width, upper and lower line of each column, and which percentage the row's change is."""
    def name(r):
        return (name_cell(look, r, pills), "n")

    def code(r):
        return (r["code"], "num")

    def value(r):
        return (r["value_text"], "num")

    def qty(r):
        return (f'{r["quantity"]:,}' if r["quantity"] >= 10000 else str(r["quantity"]), "num")

    def price(r):
        return (r["price_text"], "num")

    def cost(r):
        return (f'{r["cost"]:.3f}', "num")

    def profit(r):
        return (look.signed(r["profit"]), "num " + look.tone(r["profit"]))

    def ratio(r):
        return (look.pct(r["ratio"])[0], "num " + look.tone(r["ratio"]))

    def day(r):
        return (look.pct(r["change"])[0], "num one " + look.tone(r["change"]))

    ab = [("名称/代码", False, 1.3, name, code), ("市值/数量", True, 1.15, value, qty),
          ("现价/成本", True, 0.9, price, cost), ("盈亏/盈亏%", True, 1.05, profit, ratio)]
    real = [("名称/市值", False, 1.45, name, value), ("持仓/可用", True, 0.85, qty, qty),
            ("现价/成本", True, 0.95, price, cost), ("浮动盈亏", True, 1.0, profit, ratio)]
    day_cols = [("名称/代码", False, 1.3, name, code), ("市值/数量", True, 1.2, value, qty),
                ("现价/成本", True, 0.95, price, cost), ("今日涨跌", True, 0.9, day, None)]
    if layout in ("pillsafter", "connect"):
        return real, "ratio"
    if layout in ("arrows", "arrowshollow", "arrowsafter", "pillsmarket", "oled", "figuresbare"):
        return day_cols, "change"
    return ab, "ratio"


def row_html(columns, r, cls=""):
    cells = []
    for _, right, _, upper, lower in columns:
        align = "r" if right else ""
        top_text, top_cls = upper(r)
        if lower is None:
            cells.append(f'<div class="{align} {top_cls}">{top_text}</div>')
            continue
        low_text, low_cls = lower(r)
        cells.append(f'<div class="{align}"><div class="u {top_cls}">{top_text}</div>'
                     f'<div class="d {low_cls}">{low_text}</div></div>')
    r["html"] = f'<div class="row {cls}">' + "".join(cells) + "</div>"
    return r["html"]


def figures_of(row_html_text):
    """The figures a row prints, as printed: what a note naming a row by a figure may quote."""
    texts = re.findall(r">([^<>]*\d[^<>]*)<", row_html_text)
    return sorted({html.unescape(t).strip() for t in texts if not re.fullmatch(r"[A-Z]{1,5}|\d{5,6}", t.strip())})


def prepare(rows, look, rate=None, currency_shown="own"):
    """The texts each row prints: price, value, its name as shown."""
    for r in rows:
        places = r["places"]
        r["shown_name"] = TRADITIONAL.get(r["name"], r["name"]) if currency_shown == "hk" else r["name"]
        r["value_truth"] = float(cents(r["value"]))
        if r["market"] == "HK" and rate:
            # A mainland broker's 港股通 row: priced in HK$, valued in yuan at the day's rate.
            r["price_text"] = f'HK${r["price"]:.{places}f}'
            r["yuan"] = float(cents(r["value"] * rate, 3))
            r["value_text"] = f'{r["yuan"]:.3f}'
            continue
        r["price_text"] = f'{r["price"]:.{places}f}'
        if r["market"] == "HK" and currency_shown != "plain":
            r["value_text"] = "HK$" + grouped(r["value"])
        elif r["market"] == "US" and currency_shown != "plain":
            r["value_text"] = "$" + grouped(r["value"])
        else:
            r["value_text"] = grouped(r["value"])


def truth_rows(look, rows, change_of, cut_first=False, cut_last=False, code_shown=True):
    out = []
    for i, r in enumerate(rows):
        t = dict(name=r["shown_name"], value=r["value_truth"], change=look.pct(r[change_of])[1], figures=figures_of(r["html"]))
        if code_shown or (cut_first and i == 0):
            t["code"] = r["code"]
        if (cut_first and i == 0) or (cut_last and i == len(rows) - 1):
            t["cut"] = True
        if "yuan" in r:
            t["currency"] = "HKD"
            t["shownValue"] = r["yuan"]
        out.append(t)
    return out


def pick(rng, pool, count, avoid=()):
    names = [e for e in pool if e["name"] not in avoid]
    if count > len(names):
        raise SystemExit(f"{count} rows but only {len(names)} names")
    return rng.sample(names, count)


def pool(half, *kinds):
    return [e for kind in kinds for e in half_names(half, kind)]


def phone_top(look, words=("持仓", "刷新")):
    return [broker.ios_status(), f'<div class="nav"><span>‹</span>{words[0]}<span>{words[1]}</span></div>']


def account_strip(look, rows, rng):
    total, cash, day, held = broker.totals(rows, rng)
    cells = [("总市值", grouped(total), ""), ("浮动盈亏", look.signed(held), look.tone(held)),
             ("当日参考盈亏", look.signed(day), look.tone(day)), ("可用", grouped(cash), ""),
             ("可取", grouped(cash * 0.93), ""), ("仓位", f"{total / (total + cash) * 100:.2f}%", "")]
    return broker.strip("总资产(元)", grouped(total + cash), cells)


def head_html(columns):
    grid = " ".join(f"minmax(0,{w}fr)" for _, _, w, _, _ in columns)
    return (f'<div class="head" style="grid-template-columns:{grid}">'
            + "".join(f'<div class="{"r" if right else ""}">{h}</div>' for h, right, _, _, _ in columns) + "</div>"), grid


def draw_phone(look, page, half, rng):
    """The phone layouts: a list of two-line rows under a header, with what the layout adds."""
    layout, extra = page.layout, page.extra
    width, height = page.size
    pills = {"pillsbefore": {"mode": "before"}, "pillsafter": {"mode": "after"}, "pillsglued": {"mode": "glued"},
             "pillsmarket": {"mode": "spaced"}, "connect": {"mode": "after"}}.get(layout)
    columns, change_of = columns_for(layout, look, pills)
    head, grid = head_html(columns)
    if layout in ("arrows", "arrowshollow"):
        for simplified, traditional in (("名称/代码", "名稱/代碼"), ("市值/数量", "市值/數量"), ("现价", "現價"), ("今日涨跌", "今日漲跌")):
            head = head.replace(simplified, traditional)
    others = []
    parts = []
    below = []
    over = []
    cut_first = cut_last = False
    rate = None
    kinds = ("a",)
    if layout == "pillsmarket":
        kinds = ("a", "hk", "us")
    if layout == "connect":
        kinds = ("a", "hk")
        rate = round(rng.uniform(0.905, 0.935), 4)
    bare = layout in ("cuttop",)
    top = 0 if bare else 44 + 44
    strip_height = 0 if layout in ("cuttop", "figuresbare") else 184
    if layout == "cards":
        strip_height = 2 * 82 + 16
    seg = 0 if bare or layout == "figuresbare" else 40
    header = 0 if layout == "figuresbare" else 32
    figline = 26 if layout.startswith("figures") else 0
    bottom = 0 if bare else 76
    reserve = 0
    if layout == "orders":
        reserve = 36 + 30 + 3 * 50
    room = height - top - strip_height - seg - header - figline - bottom - reserve
    row_height = 96 if layout == "fund3" else ROW + (26 if layout == "buttons" else 0)
    count = room // row_height
    if layout == "cuttop":
        cut_first = cut_last = True
        count += 1
    entries = []
    if layout == "pillsmarket":
        entries = (pick(rng, pool(half, "a"), count - 4) + pick(rng, pool(half, "hk"), 2)
                   + pick(rng, pool(half, "us"), 2))
        rng.shuffle(entries)
    elif layout == "connect":
        short = [e for e in pool(half, "a") + pool(half, "hk") if len(e["name"]) <= 5]
        entries = pick(rng, [e for e in short if e["kind"] == "a"], count - 3) + pick(rng, [e for e in short if e["kind"] == "hk"], 3)
        rng.shuffle(entries)
    elif layout == "fund3":
        entries = pick(rng, pool(half, "fund"), count)
    elif layout in ("arrows", "arrowshollow"):
        entries = pick(rng, [e for e in pool(half, "hk") if len(e["name"]) <= 6], count)
    elif layout == "pillsafter":
        entries = pick(rng, [e for e in pool(half, "a") if len(e["name"]) <= 5], count)
    else:
        entries = pick(rng, pool(half, "a"), count)
    rows = holdings(entries, rng, large=layout == "fund3")
    prepare(rows, look, rate=rate, currency_shown="hk" if layout in ("arrows", "arrowshollow") else "own")
    if pills:
        for i, r in enumerate(rows):
            r["pill"] = (latin_tag(r) if layout == "pillsmarket" else tag_of(r))
            if layout == "pillsmarket" and r["kind"] == "hk" and sum(e["kind"] == "hk" for e in rows[:i]) % 2:
                r["pill"] = "港股通"
            if layout in ("pillsglued",) and rng.random() < 0.3:
                r["pill"] = rng.choice(["融", "通"])
            r["glue_before"] = rng.random() < 0.5
            if layout == "pillsafter" and i % 3 == 2:
                r["pill"] = None
    used = {r["name"] for r in rows}

    # The frame above the list.
    if not bare:
        parts += phone_top(look)
        if layout == "cards":
            cards = []
            for title in ("沪深A股", "港股通", "融资融券", "场内基金"):
                amount, pct = 10 ** rng.uniform(4.2, 6), rng.uniform(-4, 4)
                cards.append(f'<div class="acard"><b>{title}</b><div class="v num">{grouped(amount)}</div>'
                             f'<div class="p num {look.tone(pct)}">今日 {look.pct(pct)[0]}</div></div>')
                others += [dict(kind="card", text=title), dict(kind="card", text=f"今日 {look.pct(pct)[0]}")]
            parts.append(f'<div class="cardgrid" style="height:{strip_height}px">' + "".join(cards) + "</div>")
        elif strip_height:
            parts.append(f'<div style="height:{strip_height}px">' + account_strip(look, rows, rng) + "</div>")
        if seg:
            parts.append(f'<div class="seg"><b>持仓({count})</b><span>当日委托</span><span>当日成交</span><span>对账单</span></div>')
        if layout == "figuresbare":
            parts.append(f'<div class="figline"><span class="num">{grouped(sum(r["value"] for r in rows))}</span>'
                         f'<span class="num {look.tone(1)}">{look.pct(rng.uniform(0.1, 2))[0]}</span></div>')
        if header:
            parts.append(head)
        if layout == "figures":
            parts.append(f'<div class="figline"><span class="num">{grouped(10 ** rng.uniform(5, 6.5))}</span>'
                         f'<span class="num {look.tone(1)}">{look.pct(rng.uniform(0.1, 2))[0]}</span></div>')
    list_top = top + strip_height + seg + header + figline
    if layout == "cuttop":
        list_top = -round(ROW * 0.52)
        height = count * ROW + list_top - round(ROW * 0.45)
    rows_html = []
    for i, r in enumerate(rows):
        cls = ""
        if layout == "fund3":
            tags = FUND_TAGS[i % len(FUND_TAGS)]
            others.append(dict(kind="tag", text=tags.replace(" | ", "")))
            r["html"] = (
                f'<div class="fcell"><div class="n">{esc(r["name"])}<span class="chev">›</span></div><div class="t">{tags}</div>'
                f'<div class="g"><div><label>持有金额</label><span class="num">{r["value_text"]}</span></div>'
                f'<div><label>日涨幅</label><span class="num {look.tone(r["change"])}">{look.pct(r["change"])[0]}</span></div>'
                f'<div><label>持有收益</label><span class="num {look.tone(r["profit"])}">{look.signed(r["profit"])}</span></div>'
                "</div></div>")
            rows_html.append(r["html"])
            continue
        row = row_html(columns, r, cls)
        if layout == "buttons":
            row = row.replace('<div class="row ', '<div class="row" style="height:84px;display:block;padding-top:6px"><div style="display:grid;'
                              f'grid-template-columns:{grid};column-gap:8px;align-items:center" class="')
            row = row[:-6] + '</div><div class="btns"><span class="b">买入</span><span class="s">卖出</span></div></div>'
        rows_html.append(row)
    if layout == "fund3":
        change_of = "change"
    parts.append(f'<div class="list" style="top:{list_top}px;bottom:{bottom + reserve}px">' + "".join(rows_html) + "</div>")
    if layout == "orders":
        order_entries = pick(rng, pool(half, "a"), 3, avoid=used)
        orows = []
        for e in order_entries:
            side = rng.choice([("买入", "b"), ("卖出", "s")])
            price = round(10 ** rng.uniform(0.5, 2), 2)
            qty = rng.choice([100, 200, 500, 1000, 2000])
            state = rng.choice(["已报", "已成", "部成", "已撤"])
            orows.append(f'<div class="orow"><div><span class="side {side[1]}">{side[0]}</span>{esc(e["name"])}</div>'
                         f'<div class="r num">{price:.2f}</div><div class="r num">{qty}</div><div class="r">{state}</div></div>')
            others.append(dict(kind="order", text=e["name"]))
        below.append(f'<div class="olist" style="position:absolute;left:0;right:0;bottom:{bottom}px">'
                     '<div class="otitle">当日委托</div><div class="ohead"><div>名称</div><div class="r">委托价</div>'
                     '<div class="r">数量</div><div class="r">状态</div></div>' + "".join(orows) + "</div>")
    if layout == "banner":
        text = rng.choice(BANNERS)
        over.append(f'<div class="banner" style="top:{top + strip_height + seg + header - 74}px"><b>微信 · 老王</b><span>{text}</span></div>')
        others += [dict(kind="banner", text=text), dict(kind="banner", text="微信 · 老王")]
    if layout == "watermark":
        mark = f"客户号 K3{rng.randint(100, 999)}****{rng.randint(10, 99)}"
        over.append('<div class="wm">' + "".join(f"<span>{mark}</span>" for _ in range(60)) + "</div>")
        others.append(dict(kind="watermark", text=mark))
    if not bare:
        parts.append(broker.tab_bar(("首页", "行情", "自选", "交易", "资讯", "我的"), "交易"))
    css = PHONE_CSS + f".row{{grid-template-columns:{grid}}}"
    truth = truth_rows(look, rows, change_of, cut_first, cut_last, code_shown=columns[0][4] is not None
                       and columns[0][0].endswith("代码"))
    if layout == "cuttop":
        # The first row shows its lower line only: its code, quantity, cost and percentage.
        truth[0]["code"] = rows[0]["code"]
    return "\n".join(parts + below + over), css, (width, height), truth, others, rows


# --- a tablet's split view: holdings beside a watchlist, an index strip below ----

SPLIT_CSS = PHONE_CSS + """
.tab{display:flex;height:100%}
.side{width:64px;background:var(--bar);border-right:1px solid var(--line);padding-top:40px}
.side div{height:54px;text-align:center;font-size:11px;color:var(--sub)}
.side div b{display:block;width:24px;height:24px;margin:0 auto 4px;border-radius:7px;border:2px solid currentColor}
.side .on{color:var(--rise)}
.pane{position:relative;background:var(--bg)}
.pane.hold{flex:1.75;border-right:1px solid var(--line)}
.pane.watch{flex:1}
.ptitle{height:46px;display:flex;align-items:center;padding:0 16px;font-size:18px;font-weight:700}
.wl .wh,.wl .wr{display:grid;grid-template-columns:1.3fr 1fr 0.9fr;padding:0 14px;column-gap:8px;align-items:center;background:var(--card)}
.wl .wh{height:30px;font-size:12px;color:var(--sub);border-bottom:1px solid var(--line)}
.wl .wr{height:50px;border-bottom:1px solid var(--line)}
.wl .r{text-align:right}
.wl .wr .n{font-size:15px;font-weight:600} .wl .wr .c{font-size:11px;color:var(--sub)}
.wl .wr .p{font-size:15px} .wl .chg{justify-self:end;min-width:70px;height:26px;border-radius:5px;color:#fff;font-size:14px;
  display:flex;align-items:center;justify-content:center}
.wl .chg.rise{background:var(--rise);color:#fff} .wl .chg.fall{background:var(--fall);color:#fff} .wl .chg.flat{background:#8d949e;color:#fff}
.idx{position:absolute;left:64px;right:0;bottom:0;height:58px;display:flex;background:var(--card);border-top:1px solid var(--line)}
.idx div{flex:1;padding:8px 12px;font-size:12px;border-right:1px solid var(--line)}
.idx div b{display:block;font-size:12px;color:var(--sub);font-weight:400}
"""


def draw_split(look, page, half, rng):
    width, height = page.size
    columns, change_of = columns_for("ab", look, None)
    head, grid = head_html(columns)
    count = (height - 30 - 46 - 120 - 32 - 58 - 10) // ROW
    rows = holdings(pick(rng, pool(half, "a"), count), rng)
    prepare(rows, look)
    used = {r["name"] for r in rows}
    watch = pick(rng, pool(half, "a") + pool(half, "hk"), 12, avoid=used)
    others = []
    wrows = []
    for e in watch:
        price = 10 ** rng.uniform(0.3, 2.3)
        change = rng.uniform(-6, 6)
        wrows.append(f'<div class="wr"><div><div class="n">{esc(e["name"])}</div><div class="c num">{e["code"]}</div></div>'
                     f'<div class="r p num {look.tone(change)}">{price:.2f}</div>'
                     f'<div class="chg num {look.tone(change)}">{look.pct(change)[0]}</div></div>')
        others.append(dict(kind="watchlist", text=e["name"]))
    idx = []
    for name, low, high in rng.sample(INDICES, 5):
        level, change = rng.uniform(low, high), rng.uniform(-2.5, 2.5)
        idx.append(f'<div><b>{name}</b><span class="num {look.tone(change)}">{level:,.2f} {look.pct(change)[0]}</span></div>')
        others.append(dict(kind="index", text=name))
    side = "".join(f'<div class="{"on" if n == "交易" else ""}"><b></b>{n}</div>' for n in ("首页", "行情", "自选", "交易", "我的"))
    body = [f'<div class="tab"><div class="side">{side}</div>',
            '<div class="pane hold"><div style="height:30px"></div><div class="ptitle">持仓</div>',
            f'<div style="height:120px;overflow:hidden">{account_strip(look, rows, rng)}</div>', head,
            "".join(row_html(columns, r) for r in rows), "</div>",
            '<div class="pane watch"><div style="height:4px"></div><div class="ptitle">自选</div><div class="wl">'
            '<div class="wh"><div>名称/代码</div><div class="r">最新价</div><div class="r">涨跌幅</div></div>'
            + "".join(wrows) + "</div></div></div>",
            '<div class="idx">' + "".join(idx) + "</div>"]
    css = SPLIT_CSS + f".row{{grid-template-columns:{grid}}}"
    return "\n".join(body), css, (width, height), truth_rows(look, rows, change_of), others, rows


# --- a long capture with section bars, subtotals and the header again ------------

def draw_sections(look, page, half, rng):
    width = page.size[0]
    columns, change_of = columns_for("ab", look, None)
    head, grid = head_html(columns)
    others = []
    parts = phone_top(look)
    parts.append(f'<div style="height:184px">{{strip}}</div>')
    parts.append(head)
    all_rows = []
    height = 44 + 44 + 184 + 32
    sections = [("沪深", "a", 10, ""), ("港股", "hk", 6, "HK$"), ("美股", "us", 6, "$")]
    for title, kind, count, unit in sections:
        # Names that fit the name column: a longer one runs under the value.
        rows = holdings(pick(rng, [e for e in pool(half, kind) if len(e["name"]) <= 6], count), rng)
        prepare(rows, look)
        subtotal = sum(r["value"] for r in rows)
        parts.append(f'<div class="sechead">{title}<span>{count}只</span></div>')
        others += [dict(kind="section", text=title), dict(kind="section", text=f"{count}只")]
        if title != "沪深":
            # The sticky header, caught mid-page by the scrolling capture.
            parts.append(head)
            height += 32
        parts.append("".join(row_html(columns, r) for r in rows))
        label = f"{title}市值"
        parts.append(f'<div class="subtotal"><span>{label}</span><span class="num">{unit}{grouped(subtotal)}</span></div>')
        others.append(dict(kind="subtotal", text=label))
        height += 34 + count * ROW + 30
        all_rows += rows
    parts[2] = parts[2].replace("{strip}", account_strip(look, all_rows, rng))
    parts.append(f'<div class="foot">{DISCLAIMERS[1]}</div>')
    others.append(dict(kind="disclaimer", text=DISCLAIMERS[1]))
    height += 40 + 76
    parts.append(broker.tab_bar(("首页", "行情", "自选", "交易", "资讯", "我的"), "交易"))
    css = PHONE_CSS + f".row{{grid-template-columns:{grid}}} .tabbar{{position:absolute}}"
    return "\n".join(parts), css, (width, height), truth_rows(look, all_rows, change_of), others, all_rows


# --- desktop clients at 150 % and 2x ------------------------------------------------

DESKTOP_CSS = broker.DESKTOP_CSS + """
tr.z td{background:#f2f5fa}
"""


def draw_desktop(look, page, half, rng):
    width, height = page.size
    currency = page.layout == "desktop2x"
    heads = ["证券代码", "证券名称", "股票余额", "可用余额", "成本价", "当前价", "最新市值", "浮动盈亏", "盈亏比例(%)"]
    if currency:
        heads += ["币种"]
    fit = (height - 28 - 24 - 30 - 26 - 22 - 22 - 6) // broker.DESKTOP_ROW
    count = min(fit, rng.randint(16, 24))
    entries = pick(rng, pool(half, "a"), count - (4 if currency else 0))
    if currency:
        entries += pick(rng, pool(half, "hk"), 4)
        rng.shuffle(entries)
    rows = holdings(entries, rng)
    prepare(rows, look, currency_shown="plain")
    plain = Wild(page._replace(extra={"plus": False}))
    selected = rng.randrange(2, count)
    cells = []
    for i, r in enumerate(rows):
        values = {"证券代码": (r["code"], "l"), "证券名称": (esc(r["name"]), "l"), "股票余额": (r["quantity"], ""),
                  "可用余额": (r["quantity"], ""), "成本价": (f'{r["cost"]:.3f}', ""), "当前价": (r["price_text"], ""),
                  "最新市值": (grouped(r["value"]), ""), "浮动盈亏": (plain.signed(r["profit"]), look.tone(r["profit"])),
                  "盈亏比例(%)": (plain.pct(r["ratio"], percent=False)[0], look.tone(r["ratio"])),
                  "币种": ("港币" if r["market"] == "HK" else "人民币", "l")}
        cls = "on" if i == selected else "z" if i % 2 else ""
        r["html"] = f'<tr class="{cls}">' + "".join(f'<td class="{values[h][1]}">{values[h][0]}</td>' for h in heads) + "</tr>"
        cells.append(r["html"])
    menu = "".join(f"<span>{m}</span>" for m in ("系统", "功能", "报表", "分析", "扩展行情", "资讯", "帮助"))
    tools = "".join(f'<span class="{"on" if t == "查询" else ""}">{t}</span>' for t in ("买入", "卖出", "撤单", "查询", "刷新"))
    tree = "".join(f'<div class="{"on" if t == "资金股份" else "in"}">{t}</div>'
                   for t in ("资金股份", "当日委托", "当日成交", "历史成交", "资金明细"))
    status = rng.choice(STATUS)
    html_rows = "".join(cells)
    doc = ['<div class="win"><b>南山证券</b><span>网上交易 8.20</span><span class="dots">— ☐ ✕</span></div>',
           f'<div class="menu">{menu}</div>', f'<div class="tool">{tools}</div>',
           f'<div class="main"><div class="tree">{tree}</div><div class="pane"><div class="money">'
           f'<span><i>资金余额:</i> <span class="num">{grouped(10 ** rng.uniform(4, 5.5))}</span></span>'
           f'<span><i>总资产:</i> <span class="num">{grouped(sum(r["value"] for r in rows) * 1.2)}</span></span></div>'
           '<table><tr>' + "".join(f'<th class="{"l" if h in ("证券代码", "证券名称", "币种") else ""}">{h}</th>' for h in heads)
           + "</tr>" + html_rows + "</table>"
           f'<div class="foot"><span>共 {len(rows)} 条</span><span>{status}</span></div></div></div>']
    others = [dict(kind="status", text=status)]
    truth = truth_rows(plain, rows, "ratio")
    return "\n".join(doc), DESKTOP_CSS, (width, height), truth, others, rows


# --- a landscape phone: one wide line a row ---------------------------------------

LAND_CSS = PHONE_CSS + """
.lh,.lr{display:grid;grid-template-columns:1.5fr 1fr 1fr 1fr 1fr 1fr 1fr;padding:0 20px;column-gap:10px;align-items:center;background:var(--card)}
.lh{height:30px;font-size:12px;color:var(--sub);border-bottom:1px solid var(--line)}
.lr{height:40px;border-bottom:1px solid var(--line);font-size:15px}
.lh div:not(:first-child),.lr div:not(:first-child){text-align:right}
"""


def draw_landscape(look, page, half, rng):
    width, height = page.size
    count = (height - 24 - 36 - 30) // 40
    rows = holdings(pick(rng, pool(half, "a"), count), rng)
    prepare(rows, look)
    lines = []
    for r in rows:
        r["html"] = (f'<div class="lr"><div class="n">{esc(r["name"])}</div><div class="num">{r["value_text"]}</div>'
                     f'<div class="num">{r["quantity"]}</div><div class="num">{r["price_text"]}</div>'
                     f'<div class="num">{r["cost"]:.3f}</div><div class="num {look.tone(r["profit"])}">{look.signed(r["profit"])}</div>'
                     f'<div class="num {look.tone(r["change"])}">{look.pct(r["change"])[0]}</div></div>')
        lines.append(r["html"])
    body = ['<div style="height:24px"></div><div class="nav" style="height:36px"><span>‹</span>持仓<span>刷新</span></div>',
            '<div class="lh"><div>名称</div><div>市值</div><div>持仓</div><div>现价</div><div>成本</div><div>盈亏</div><div>今日涨跌</div></div>',
            "".join(lines)]
    return "\n".join(body), LAND_CSS, (width, height), truth_rows(look, rows, "change", code_shown=False), [], rows


LAYOUTS = {"split": draw_split, "sections": draw_sections, "zebra": draw_desktop, "desktop2x": draw_desktop,
           "landscape": draw_landscape}


def labels_of(body):
    """The words of Han script a page prints that no security's name holds."""
    words = set()
    for text in re.findall(r">([^<]+)<", body):
        words.update(re.findall(r"[\u4e00-\u9fff]{2,}", html.unescape(text)))
    names = OWN_NAMES + ALL_OTHER_NAMES
    # A tag beside a name is no label: a row read with it is a wrong name.
    return sorted(w for w in words if w not in PILL_WORDS and not any(w in name for name in names))


def page_id(half, number, page, size):
    sign = {"-": "hyphen", MINUS: "minus", EN_DASH: "dash"}[page.minus]
    font = {SANS: "noto", SANS_TC: "notohk", WQY: "wqy", SERIF: "serif"}[page.font]
    text = (f"{half}-{number:02d}-{page.layout}-{page.theme}-{'green' if page.green else 'red'}-up-{sign}"
            f"-{font}-{round(size[0] * page.ratio)}x{round(size[1] * page.ratio)}")
    if page.extra.get("cut"):
        text += "-cut"
    if page.extra.get("forwarded"):
        text += "-forwarded-q75-q70"
    if page.extra.get("cutjpeg"):
        text += "-jpeg-cut"
    return text


def drawn(half, number, page):
    rng = random.Random(f"wild-{half}-{number}")
    look = Wild(page)
    draw = LAYOUTS.get(page.layout, draw_phone)
    body, css, size, truth, others, rows = draw(look, page, half, rng)
    return look, body, css, size, truth, others


def pages():
    out = []
    for half in ("tuning", "report"):
        for number, page in enumerate(PAGES, 1):
            drawing = drawn(half, number, page)
            out.append((page_id(half, number, page, drawing[3]), page, drawing))
    return out


def gray_rows(convert, image, width):
    """The picture's rows as grey bytes, decoded as a reader decodes them."""
    done = subprocess.run([convert, str(image), "-colorspace", "Gray", "-depth", "8", "gray:-"], capture_output=True, timeout=120)
    data = done.stdout
    return [data[y * width:(y + 1) * width] for y in range(len(data) // width)]


def cut_jpeg(convert, source, target, fraction, ratio, truth, rows_top, row_height):
    """A JPEG download cut short: the file ends at a fraction of its bytes, so
    the rows past the end of its decoded data are gone and the row at that
    line is cut."""
    with tempfile.TemporaryDirectory(prefix="ocr-wild-") as scratch:
        whole = Path(scratch) / "whole.jpg"
        subprocess.run([convert, str(source), "-quality", "88", "-interlace", "none", str(whole)], check=True, timeout=120)
        data = whole.read_bytes()
        target.write_bytes(data[:int(len(data) * fraction)])
        width = broker.image_size(whole)[0]
        full, short = gray_rows(convert, whole, width), gray_rows(convert, target, width)
    ends = next((y for y, (a, b) in enumerate(zip(full, short))
                 if sum(abs(p - q) for p, q in zip(a, b)) > 6 * width), len(full))
    kept = []
    for i, t in enumerate(truth):
        top = (rows_top + i * row_height) * ratio
        bottom = top + row_height * ratio
        if bottom <= ends:
            kept.append(t)
        elif top + 12 * ratio < ends:
            t["cut"] = True
            kept.append(t)
    return kept


def write(tools, folder, pid, page, drawing, keep_html):
    chromium, convert = tools
    look, body, css, size, truth, others = drawing
    html_path = folder / (pid + ".html")
    html_path.write_text(document(look, size, body, css), encoding="utf-8")
    jpeg = page.extra.get("forwarded") or page.extra.get("cutjpeg")
    image = folder / (pid + (".jpg" if jpeg else ".png"))
    image.unlink(missing_ok=True)
    if jpeg:
        with tempfile.TemporaryDirectory(prefix="ocr-wild-") as scratch:
            png = Path(scratch) / "page.png"
            broker.shoot(chromium, html_path, png, size, page.ratio)
            if page.extra.get("forwarded"):
                # Sent once by a chat app, saved, and sent on again.
                once = Path(scratch) / "once.jpg"
                subprocess.run([convert, str(png), "-resize", "1080x", "-quality", "75", str(once)], check=True, timeout=120)
                subprocess.run([convert, str(once), "-resize", "90%", "-quality", "70", str(image)], check=True, timeout=120)
            else:
                top = 44 + 44 + 184 + 40 + 32
                truth = cut_jpeg(convert, png, image, page.extra["cutjpeg"], page.ratio, truth, top, ROW)
    else:
        broker.shoot(chromium, html_path, image, size, page.ratio)
    if not keep_html:
        html_path.unlink()
    width, height = broker.image_size(image)
    expected = {
        "image": image.name,
        "imageSize": {"width": width, "height": height},
        "style": FAMILIES[page.layout],
        "rows": truth,
        "codes": [t["code"] for t in truth if t.get("code")],
        "labels": labels_of(body),
        "others": others,
    }
    text = json.dumps(expected, ensure_ascii=False, indent=1) + "\n"
    (folder / (pid + ".expected.json")).write_text(text, encoding="utf-8")


def other_sets_names():
    names = list(broker.ALL_NAMES)
    for folder in ("ocr-browser", "ocr-magick"):
        module = sibling(folder)
        names += [n for n, _ in getattr(module, "NAMES", [])]
    return names


ALL_OTHER_NAMES = other_sets_names()


def check_names():
    """Every name once, none inside another of this or an earlier set, the halves apart."""
    def key(name):
        return re.sub(r"[\s\-()]", "", name).lower()
    own = [key(n) for n in OWN_NAMES]
    earlier = [key(n) for n in ALL_OTHER_NAMES]
    clashes = []
    for i, k in enumerate(own):
        clashes += [f"{OWN_NAMES[i]} is part of {OWN_NAMES[j]}" for j, other in enumerate(own)
                    if i != j and k in other and TRADITIONAL.get(OWN_NAMES[i]) != OWN_NAMES[j]]
        clashes += [f"{OWN_NAMES[i]} and {ALL_OTHER_NAMES[j]} of an earlier set" for j, other in enumerate(earlier)
                    if k in other or other in k]
    if clashes:
        sys.exit("\n".join(clashes))
    codes = [c for kind, names in KINDS.items() if kind != "fund" for _, c in names]
    if len(set(codes)) != len(codes):
        sys.exit("a security listed twice: " + ", ".join(sorted({c for c in codes if codes.count(c) > 1})))


def main():
    broker.run(pages, write, check_names, "pages")


if __name__ == "__main__":
    main()
