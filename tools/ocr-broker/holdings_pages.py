#!/usr/bin/env python3
"""Broker holdings pages drawn the way people send them, by headless Chromium.

    holdings_pages.py [--jobs N] [--html] <output folder> [<id regex>]
      -> <id>.png or <id>.jpg and <id>.expected.json per page (those whose
         id the expression finds, when one is given); --html keeps each
         page's <id>.html beside it

A fourth set beside tools/ocr-fixtures, tools/ocr-magick and tools/ocr-browser:
the big apps' four columns of two-line cells under an "A/B" header, Android
phones, copies shrunk and recompressed by a chat app, Hong Kong pages in
traditional characters with HK$ values, US pages with tickers, values in 万
and 亿, names tagged as the exchanges print them, desktop trading clients in
12 px text, long scrolling captures, and rows cut by the screen's edge. Real
security names no other part of the project uses. Two fixed halves: pages
whose id starts with "tuning-" may be looked at while recognition is tuned;
"report-" pages are only ever reported. Their names never overlap.

Exits 77 (a skipped test to CTest) when no chromium is installed.
Everything is seeded: the same Chromium, ImageMagick and fonts give the same
pages.
"""

import html
import json
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
from collections import namedtuple
from concurrent.futures import ThreadPoolExecutor
from decimal import ROUND_HALF_UP, Decimal
from pathlib import Path

# Real securities with their codes, by the names the apps print. In every
# list even places go to the tuning half and odd places to the report half:
# keep the order, add at the end.
A_SHARES = [
    ("贵阳银行", "601997"), ("郑州银行", "002936"), ("青岛银行", "002948"), ("苏州银行", "002966"), ("齐鲁银行", "601665"),
    ("重庆银行", "601963"), ("长沙银行", "601577"), ("西安银行", "600928"), ("厦门银行", "601187"), ("瑞丰银行", "601528"),
    ("沪农商行", "601825"), ("渝农商行", "601077"), ("无锡银行", "600908"), ("江阴银行", "002807"), ("张家港行", "002839"),
    ("紫金银行", "601860"), ("兰州银行", "001227"), ("浙商银行", "601916"), ("华安证券", "600909"), ("国元证券", "000728"),
    ("东吴证券", "601555"), ("财通证券", "601108"), ("浙商证券", "601878"), ("国金证券", "600109"), ("西部证券", "002673"),
    ("东北证券", "000686"), ("第一创业", "002797"), ("伊力特", "600197"), ("顺鑫农业", "000860"), ("恒顺醋业", "600305"),
    ("新希望", "000876"), ("圣农发展", "002299"), ("益生股份", "002458"), ("立华股份", "300761"), ("唐人神", "002567"),
    ("天康生物", "002100"), ("大北农", "002385"), ("隆平高科", "000998"), ("登海种业", "002041"), ("北大荒", "600598"),
    ("苏垦农发", "601952"), ("中粮糖业", "600737"), ("桃李面包", "603866"), ("三全食品", "002216"), ("煌上煌", "002695"),
    ("西麦食品", "002956"), ("李子园", "605337"), ("养元饮品", "603156"), ("天士力", "600535"), ("步长制药", "603858"),
    ("太极集团", "600129"), ("康缘药业", "600557"), ("昆药集团", "600422"), ("佐力药业", "300181"), ("健友股份", "603707"),
    ("普洛药业", "000739"), ("九洲药业", "603456"), ("博腾股份", "300363"), ("昭衍新药", "603127"), ("我武生物", "300357"),
    ("天坛生物", "600161"), ("博雅生物", "300294"), ("卫光生物", "002880"), ("恩华药业", "002262"), ("通化东宝", "600867"),
    ("甘李药业", "603087"), ("开立医疗", "300633"), ("澳华内镜", "688212"), ("三友医疗", "688085"), ("大博医疗", "002901"),
    ("威高骨科", "688161"), ("春立医疗", "688236"), ("心脉医疗", "688016"), ("艾德生物", "300685"), ("凯普生物", "300639"),
    ("圣湘生物", "688289"), ("达安基因", "002030"), ("华大基因", "300676"), ("贝瑞基因", "000710"), ("国际医学", "000516"),
    ("领益智造", "002600"), ("深天马A", "000050"), ("维信诺", "002387"), ("彩虹股份", "600707"), ("大族激光", "002008"),
    ("锐科激光", "300747"), ("立昂微", "605358"), ("华天科技", "002185"), ("晶方科技", "603005"), ("烽火通信", "600498"),
    ("亨通光电", "600487"), ("中天科技", "600522"), ("长飞光纤", "601869"), ("光库科技", "300620"), ("中国长城", "000066"),
    ("海天瑞声", "688787"), ("芯朋微", "688508"), ("龙芯中科", "688047"), ("华虹公司", "688347"), ("极米科技", "688696"),
    ("安克创新", "300866"), ("福晶科技", "002222"), ("水晶光电", "002273"), ("欧菲光", "002456"), ("联创电子", "002036"),
    ("长盈精密", "300115"), ("信维通信", "300136"), ("环旭电子", "601231"), ("杉杉股份", "600884"), ("德方纳米", "300769"),
    ("厦钨新能", "688778"), ("中伟股份", "300919"), ("格林美", "002340"), ("雅化集团", "002497"), ("融捷股份", "002192"),
    ("晶科能源", "688223"), ("固德威", "688390"), ("锦浪科技", "300763"), ("福斯特", "603806"), ("福莱特", "601865"),
    ("爱旭股份", "600732"), ("大全能源", "688303"), ("正泰电器", "601877"), ("良信股份", "002706"), ("宏发股份", "600885"),
    ("英威腾", "002334"), ("麦格米特", "002851"), ("禾川科技", "688320"), ("埃斯顿", "002747"), ("绿的谐波", "688017"),
    ("北汽蓝谷", "600733"), ("福田汽车", "600166"), ("继峰股份", "603997"), ("新泉股份", "603179"), ("旭升集团", "603305"),
    ("文灿股份", "603348"), ("爱柯迪", "600933"), ("凌云股份", "600480"), ("保隆科技", "603197"), ("科博达", "603786"),
    ("经纬恒润", "688326"), ("中鼎股份", "000887"), ("玲珑轮胎", "601966"), ("赛轮轮胎", "601058"), ("森麒麟", "002984"),
    ("卫星化学", "002648"), ("桐昆股份", "601233"), ("新凤鸣", "603225"), ("龙佰集团", "002601"), ("扬农化工", "600486"),
    ("浙江龙盛", "600352"), ("巨化股份", "600160"), ("三美股份", "603379"), ("昊华科技", "600378"), ("合盛硅业", "603260"),
    ("兴发集团", "600141"), ("川恒股份", "002895"), ("银泰黄金", "000975"), ("中信特钢", "000708"), ("方大炭素", "600516"),
    ("华新水泥", "600801"), ("兖矿能源", "600188"), ("中海油服", "601808"), ("中国电建", "601669"), ("中国中冶", "601618"),
    ("中国化学", "601117"), ("四川路桥", "600039"), ("中国中车", "601766"), ("京沪高铁", "601816"), ("中谷物流", "603565"),
    ("圆通速递", "600233"), ("韵达股份", "002120"), ("申通快递", "002468"), ("东方航空", "600115"), ("吉祥航空", "603885"),
    ("深圳机场", "000089"), ("浙江美大", "002677"), ("飞科电器", "603868"), ("莱克电气", "603355"), ("王府井", "600859"),
    ("永辉超市", "601933"), ("家家悦", "603708"), ("重庆百货", "600729"), ("锦江酒店", "600754"), ("首旅酒店", "600258"),
    ("宋城演艺", "300144"), ("中青旅", "600138"), ("黄山旅游", "600054"), ("峨眉山A", "000888"), ("长白山", "603099"),
    ("华侨城A", "000069"), ("上海家化", "600315"), ("丸美股份", "603983"), ("水羊股份", "300740"), ("森马服饰", "002563"),
    ("海澜之家", "600398"), ("报喜鸟", "002154"), ("比音勒芬", "002832"), ("金地集团", "600383"), ("华发股份", "600325"),
    ("新城控股", "601155"), ("滨江集团", "002244"), ("吉比特", "603444"), ("世纪华通", "002602"), ("恺英网络", "002517"),
    ("游族网络", "002174"), ("姚记科技", "002605"), ("中航重机", "600765"), ("中航高科", "600862"), ("航天彩虹", "002389"),
    ("北方导航", "600435"), ("国睿科技", "600562"), ("四创电子", "600990"), ("中兵红箭", "000519"), ("长城军工", "601606"),
    ("深康佳A", "000016"), ("小商品城", "600415"), ("中联重科", "000157"), ("恒立液压", "601100"), ("柳工", "000528"),
    ("杭叉集团", "603298"), ("安徽合力", "600761"), ("浙江鼎力", "603338"),
    # Funds traded on the exchange.
    ("电池ETF", "159755"), ("中证A500ETF", "512050"), ("MSCI中国A50ETF", "560050"), ("生物医药ETF", "512290"),
    ("新能源ETF", "516160"), ("软件ETF", "515230"), ("上证180ETF", "510180"), ("深证100ETF", "159901"),
    ("恒生互联网ETF", "513330"), ("大数据ETF", "515400"), ("银华日利", "511880"), ("华宝添益", "511990"),
    ("旅游ETF", "159766"),
]

# A-shares under the tags the exchanges add to their short names: *ST and ST
# (risk warnings), N and C (first days of trading), XD, XR and DR (ex-dividend,
# ex-rights, both), -U and -UW (STAR listings without profit, with weighted
# votes), -W; and a Latin word inside a name. In pairs, one for each half.
TAGGED = [
    ("*ST金科", "000656"), ("*ST高鸿", "000851"), ("*ST中利", "002309"), ("*ST沐邦", "603398"),
    ("*ST国华", "000004"), ("*ST花王", "603007"), ("ST易购", "002024"), ("ST华闻", "000793"),
    ("N华勤", "603296"), ("N珂玛", "301611"), ("C中力", "603194"), ("C摩尔-U", "688795"),
    ("XD宁波港", "601018"), ("XD华能水", "600025"), ("XR旗滨集", "601636"), ("XR上海建", "600170"),
    ("DR新和成", "002001"), ("DR云天化", "600096"), ("泽璟制药-U", "688266"), ("神州细胞-U", "688520"),
    ("诺诚健华-U", "688428"), ("前沿生物-U", "688221"), ("奥比中光-UW", "688322"), ("云从科技-UW", "688327"),
    ("思特威-W", "688213"), ("盛科通信-U", "688702"), ("TCL智家", "002668"), ("ST中嘉", "000889"),
]

# Hong Kong listings as the apps print them in traditional characters.
HONG_KONG = [
    ("長江實業集團", "01113"), ("國泰航空", "00293"), ("中國海外發展", "00688"), ("龍湖集團", "00960"),
    ("途虎-W", "09690"), ("萬國數據-SW", "09698"), ("美圖公司", "01357"), ("太古股份公司A", "00019"),
    ("恒隆地產", "00101"), ("新世界發展", "00017"), ("信和置業", "00083"), ("中國宏橋", "01378"),
    ("宏利金融-S", "00945"), ("汽車之家-S", "02518"), ("思摩爾國際", "06969"), ("嘉里建設", "00683"),
    ("恒安國際", "01044"), ("百威亞太", "01876"), ("華潤萬象生活", "01209"), ("中國財險", "02328"),
    ("香港電訊-SS", "06823"), ("百融雲-W", "06608"), ("中國鐵塔", "00788"), ("東風集團股份", "00489"),
    ("崑崙能源", "00135"), ("華潤燃氣", "01193"), ("粵海投資", "00270"), ("中廣核電力", "01816"),
    ("信義光能", "00968"), ("協鑫科技", "03800"), ("招金礦業", "01818"), ("五礦資源", "01208"),
    ("江南布衣", "03306"), ("滔搏", "06110"), ("361度", "01361"), ("雅迪控股", "01585"),
    ("TCL電子", "01070"), ("網易雲音樂", "09899"), ("同程旅行", "00780"), ("海豐國際", "01308"),
    ("綠城中國", "03900"), ("康方生物", "09926"), ("和黃醫藥", "00013"), ("微創醫療", "00853"),
    ("優必選", "09880"), ("速騰聚創", "02498"), ("周生生", "00116"), ("六福集團", "00590"),
    ("永利澳門", "01128"), ("美高梅中國", "02282"), ("耀才證券金融", "01428"), ("新濠國際發展", "00200"),
]

# US listings by the Chinese names the apps print under the ticker.
US_CHINESE = [
    ("华住", "HTHT"), ("奥驰亚", "MO"), ("奇富科技", "QFIN"), ("陆金所控股", "LU"), ("亿航智能", "EH"),
    ("小马智行", "PONY"), ("文远知行", "WRD"), ("禾赛", "HSAI"), ("雅培", "ABT"), ("赛默飞世尔", "TMO"),
    ("再生元制药", "REGN"), ("直觉外科", "ISRG"), ("亚德诺", "ADI"), ("迈威尔科技", "MRVL"), ("恩智浦", "NXPI"),
    ("新思科技", "SNPS"), ("楷登电子", "CDNS"), ("艺电", "EA"), ("索尼", "SONY"), ("丰田汽车", "TM"),
    ("壳牌", "SHEL"), ("必和必拓", "BHP"), ("纽蒙特", "NEM"), ("雷神技术", "RTX"), ("新纪元能源", "NEE"),
    ("露露乐蒙", "LULU"), ("缤客", "BKNG"), ("万豪国际", "MAR"), ("嘉年华邮轮", "CCL"), ("百胜餐饮", "YUM"),
    ("墨式烧烤", "CMG"), ("虎牙", "HUYA"), ("欢聚", "JOYY"), ("乐信", "LX"), ("信也科技", "FINV"),
    ("世纪互联", "VNET"), ("雾芯科技", "RLX"), ("叮咚买菜", "DDL"), ("有道", "DAO"), ("高途", "GOTU"),
    ("极氪", "ZK"), ("逸仙电商", "YSG"), ("阿特斯太阳能", "CSIQ"),
]

# US listings by their English names.
US_ENGLISH = [
    ("Coinbase Global", "COIN"), ("Snowflake", "SNOW"), ("Palo Alto Networks", "PANW"), ("CrowdStrike", "CRWD"),
    ("Datadog", "DDOG"), ("Robinhood Markets", "HOOD"), ("SoFi Technologies", "SOFI"), ("Rivian Automotive", "RIVN"),
    ("Lucid Group", "LCID"), ("ARK Innovation ETF", "ARKK"), ("Zoom Communications", "ZM"), ("Roblox", "RBLX"),
    ("Pinterest", "PINS"), ("Moderna", "MRNA"), ("Applied Digital", "APLD"), ("IonQ", "IONQ"),
    ("Reddit", "RDDT"), ("Carvana", "CVNA"), ("Tempus AI", "TEM"), ("Vertiv Holdings", "VRT"),
    ("GE Vernova", "GEV"), ("Constellation Energy", "CEG"), ("Vistra", "VST"), ("Oklo", "OKLO"),
    ("Rocket Lab", "RKLB"), ("Hims & Hers Health", "HIMS"),
]

# Open-end funds as a fund app lists them.
FUNDS = [
    ("招商中证白酒指数(LOF)A", "161725"), ("中欧医疗健康混合A", "003095"), ("兴全合润混合", "163406"),
    ("景顺长城新兴成长混合", "260108"), ("富国天惠成长混合A", "161005"), ("广发稳健增长混合A", "270002"),
    ("汇添富消费行业混合", "000083"), ("华夏回报混合A", "002001"), ("天弘沪深300ETF联接A", "000961"),
    ("诺安成长混合", "320007"), ("工银前沿医疗股票A", "001717"), ("交银新成长混合", "519736"),
    ("博时黄金ETF联接A", "002610"), ("华安黄金ETF联接A", "000216"), ("睿远成长价值混合A", "007119"),
    ("中庚价值领航混合", "006551"), ("兴全趋势投资混合", "163402"), ("嘉实沪深300ETF联接A", "160706"),
    ("南方中证500ETF联接A", "160119"), ("易方达消费行业股票", "110022"), ("广发纳斯达克100ETF联接A", "270042"),
    ("华夏恒生ETF联接A", "000071"), ("富国中证红利指数增强A", "100032"), ("易方达安心回报债券A", "110027"),
    ("招商产业债券A", "217022"), ("鹏华丰禄债券", "003547"), ("南方宝元债券A", "202101"),
]

KINDS = {"a": A_SHARES, "tag": TAGGED, "hk": HONG_KONG, "us": US_CHINESE, "en": US_ENGLISH, "fund": FUNDS}
ALL_NAMES = [name for names in KINDS.values() for name, _ in names]


def half_names(half, kind):
    names = KINDS[kind]
    return [dict(name=n, code=c, kind=kind) for n, c in (names[0::2] if half == "tuning" else names[1::2])]


MINUS, EN_DASH = "\u2212", "\u2013"

# Colours: ground, card, text, secondary, separator, rise, fall, bars, flat, header ground.
THEMES = {
    "light": dict(bg="#f4f5f7", card="#ffffff", text="#1d2129", sub="#86909c", line="#ebedf0", rise="#f23645",
                  fall="#0b9e6e", bar="#ffffff", flat="#86909c", head="#f7f8fa"),
    "dark": dict(bg="#0e1014", card="#181b21", text="#e6e8eb", sub="#878e99", line="#262a31", rise="#ff5252",
                 fall="#22c17a", bar="#14161b", flat="#878e99", head="#14171c"),
    # Low contrast: grey text on near black, dimmed colours, as night modes draw it.
    "dim": dict(bg="#1c1e22", card="#212428", text="#9ba1a9", sub="#5f656e", line="#2a2d32", rise="#a9544f",
                fall="#3e8a64", bar="#1a1c20", flat="#5f656e", head="#1f2226"),
}

SANS = '"Noto Sans CJK SC", sans-serif'
SANS_TC = '"Noto Sans CJK TC", sans-serif'
WQY = '"WenQuanYi Micro Hei", sans-serif'
SERIF = '"Noto Serif CJK SC", serif'
FONT_NAMES = {SANS: "noto", SANS_TC: "notohk", WQY: "wqy", SERIF: "serif"}

# layout, theme, CSS pixels across and down, device-pixel ratio, minus sign,
# gains green, font, and what else the page does: "cut" (its last row cut by
# the bar below it or the picture's edge), "rows" (a fixed count, for long
# captures), "chat" (shrunk by a chat app: "w720", "half" or "third", and the
# JPEG quality), "plus" (False: gains without a plus).
Page = namedtuple("Page", "layout theme size ratio minus green font extra")

PAGES = [
    Page("ab", "light", (390, 844), 3, "-", False, SANS, {}),
    Page("ab", "dark", (430, 932), 3, MINUS, False, SANS, {"cut": True}),
    Page("abmv", "light", (375, 812), 3, EN_DASH, False, SANS, {}),
    Page("abmv", "dim", (390, 844), 3, "-", True, WQY, {"cut": True}),
    Page("crop", "light", (390, 560), 3, MINUS, False, SANS, {"cut": True}),
    Page("android", "light", (416, 920), 2.625, "-", False, SANS, {"cut": True}),
    Page("androidmv", "dark", (416, 920), 2.625, MINUS, True, SANS, {}),
    Page("hk", "light", (390, 844), 3, "-", True, SANS_TC, {}),
    Page("hkday", "dark", (414, 896), 3, EN_DASH, False, SANS_TC, {"cut": True}),
    Page("us", "light", (390, 844), 3, "-", True, SANS, {}),
    Page("usen", "dark", (393, 852), 3, MINUS, True, SANS, {}),
    Page("wan", "light", (390, 844), 3, "-", False, SANS, {}),
    Page("wanhead", "dim", (360, 780), 3, EN_DASH, False, SANS, {"plus": False}),
    Page("fund", "light", (414, 896), 3, MINUS, False, SANS, {}),
    Page("tags", "light", (390, 844), 3, "-", False, SANS, {}),
    Page("desktop", "light", (1440, 900), 1, "-", False, SANS, {}),
    Page("desktopbare", "light", (1920, 1080), 1, MINUS, False, WQY, {}),
    Page("desktopday", "light", (1366, 768), 1, EN_DASH, False, SERIF, {}),
    Page("ab", "light", (390, 844), 3, "-", False, SANS, {"chat": ("w720", 70)}),
    Page("hk", "light", (390, 844), 3, MINUS, True, SANS_TC, {"chat": ("half", 60)}),
    Page("us", "dark", (390, 844), 3, EN_DASH, True, SANS, {"chat": ("third", 75)}),
    Page("long", "light", (390, 0), 3, "-", False, SANS, {"rows": 40}),
    Page("long", "dark", (390, 0), 3, MINUS, True, SANS, {"rows": 120}),
]

# The style a page is totalled under: its layout family.
FAMILIES = {"ab": "ab", "abmv": "ab", "crop": "crop", "android": "android", "androidmv": "android", "hk": "hk",
            "hkday": "hk", "us": "us", "usen": "us", "wan": "wan", "wanhead": "wan", "fund": "wan", "tags": "tags",
            "desktop": "desktop", "desktopbare": "desktop", "desktopday": "desktop", "long": "long"}


def labels_of(body):
    """The words of Han script a page prints that no security's name holds:
    summary labels, totals, headings, tabs, menus. A row read under one is a
    label taken for a holding."""
    words = set()
    for text in re.findall(r">([^<]+)<", body):
        words.update(re.findall(r"[\u4e00-\u9fff]{2,}", html.unescape(text)))
    return sorted(w for w in words if not any(w in name for name in ALL_NAMES))


def market(entry):
    code = entry["code"]
    if entry["kind"] == "fund":
        return "OF"
    return "US" if code[0].isalpha() else "HK" if len(code) == 5 else "SH" if code[0] in "56" else "SZ"


def cents(value, places=2):
    """A figure rounded half up as a display rounds it."""
    return Decimal(repr(value)).quantize(Decimal(1).scaleb(-places), ROUND_HALF_UP)


def grouped(amount, places=2):
    return f"{abs(cents(amount, places)):,.{places}f}"


class Look:
    """A page's colours, signs and fonts, and how it prints figures."""

    def __init__(self, page):
        self.c = dict(THEMES[page.theme])
        if page.green:
            self.c["rise"], self.c["fall"] = self.c["fall"], self.c["rise"]
        self.minus, self.font = page.minus, page.font
        self.plus = page.extra.get("plus", True)

    @staticmethod
    def tone(amount):
        return "rise" if amount > 0 else "fall" if amount < 0 else "flat"

    def signed(self, amount, places=2):
        """+1,234.56 / −1,234.56 / 0.00."""
        digits = grouped(amount, places)
        if cents(amount, places) == 0:
            return digits
        return (self.minus if amount < 0 else "+" if self.plus else "") + digits

    def pct(self, change, percent=True):
        """The printed percentage and the number it stands for."""
        text = self.signed(change)
        return text + ("%" if percent else ""), float(cents(change))


def shown_value(value, style):
    """A market value as the page prints it, and the plain number that is."""
    if style == "hkd":
        return "HK$" + grouped(value), float(cents(value))
    if style == "usd":
        return "$" + grouped(value), float(cents(value))
    if style == "wan":
        # 万 from ten thousand, 亿 from a hundred million, as the apps shorten.
        if value >= 1e8:
            units = cents(value / 1e8)
            return f"{units}亿", float(units * 100000000)
        if value >= 1e4:
            units = cents(value / 1e4)
            return f"{units}万", float(units * 10000)
        return grouped(value), float(cents(value))
    if style == "wanhead":
        units = cents(value / 1e4)
        return f"{units:,}", float(units * 10000)
    return grouped(value), float(cents(value))


def holdings(entries, rng, large=False):
    """Figures for each security: price, quantity, value, cost, day change."""
    rows = []
    for entry in entries:
        where = market(entry)
        etf = "ETF" in entry["name"] or entry["code"].startswith(("5118", "5119"))
        if entry["code"].startswith(("5118", "5119")):
            price, lot, places = rng.uniform(99.5, 101.5), 100, 3
        elif etf:
            price, lot, places = rng.uniform(0.45, 4.8), 100, 3
        elif where == "US":
            price, lot, places = 10 ** rng.uniform(0.6, 2.8), 1, 2
        elif where == "HK":
            price, lot, places = 10 ** rng.uniform(-0.4, 2.6), rng.choice([100, 200, 500, 1000, 2000]), 3
        elif where == "OF":
            price, lot, places = rng.uniform(0.6, 4.5), 0.01, 4
        else:
            price, lot, places = 10 ** rng.uniform(0.3, 2.4), 100, 2
        kind = rng.random()
        if large:
            target = 10 ** rng.uniform(4.6, 6.4)
        else:
            target = 10 ** (rng.uniform(2.3, 3.3) if kind < 0.08 else rng.uniform(5.7, 6.6) if kind > 0.93
                            else rng.uniform(3.4, 5.6))
        price = float(cents(price, places))
        quantity = max(1, round(target / price / lot)) * lot
        quantity = round(quantity, 2) if where == "OF" else int(quantity)
        value = float(cents(price * quantity))
        roll = rng.random()
        if where == "OF":
            change = rng.choice([1, -1]) * rng.uniform(0.01, 0.25 if "债" in entry["name"] else 3.2)
        elif roll < 0.05:
            change = 0.0
        elif roll < 0.12:
            change = rng.choice([1, -1]) * rng.choice([0.01, 0.02, 0.03, 0.05, 0.08, 0.1])
        elif roll < 0.2:
            wide = entry["code"].startswith(("30", "68")) or where in ("HK", "US")
            change = rng.choice([1, -1]) * (rng.uniform(10.5, 38 if where in ("HK", "US") else 20) if wide
                                            else rng.uniform(7, 10))
            if not wide and rng.random() < 0.4:
                change = rng.choice([1, -1]) * 10.0
        else:
            change = rng.choice([1, -1]) * rng.uniform(0.1, 6)
        cost = float(cents(price / (1 + rng.uniform(-0.35, 0.45)), 3))
        profit = float(cents(value - cost * quantity))
        rows.append(dict(entry, market=where, price=price, places=places, quantity=quantity, value=value,
                         change=float(cents(change)), cost=cost, profit=profit,
                         ratio=float(cents(profit / (cost * quantity) * 100)),
                         today=float(cents(value * change / (100 + change)))))
    return rows


def esc(text):
    return html.escape(str(text))


def document(look, size, body, css):
    root = "".join(f"--{k}:{v};" for k, v in look.c.items())
    return f"""<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><style>
:root{{{root}}}
*{{box-sizing:border-box;margin:0;padding:0}}
html,body{{width:{size[0]}px;height:{size[1]}px;overflow:hidden;background:var(--bg);color:var(--text);
  font-family:{look.font};-webkit-font-smoothing:antialiased}}
.num{{font-variant-numeric:tabular-nums}}
.rise{{color:var(--rise)}} .fall{{color:var(--fall)}} .flat{{color:var(--flat)}} .sub{{color:var(--sub)}}
{css}
</style></head><body>
{body}
</body></html>
"""


# --- phones: the frame around a list ---------------------------------------------

FRAME_CSS = """
.status{height:44px;display:flex;align-items:center;justify-content:space-between;padding:0 26px;font-weight:600;font-size:15px}
.status .bat{width:25px;height:12px;border:1.5px solid var(--text);border-radius:3px;position:relative;opacity:.8}
.status .bat::after{content:"";position:absolute;left:1.5px;top:1.5px;bottom:1.5px;width:65%;background:var(--text);border-radius:1px}
.status .sig{display:flex;gap:2px;align-items:flex-end;height:12px;margin-right:8px}
.status .sig i{display:block;width:3px;background:var(--text);border-radius:1px}
.astatus{height:28px;display:flex;align-items:center;justify-content:space-between;padding:0 16px;font-size:13px}
.astatus .r{display:flex;align-items:center;gap:6px}
.astatus .bat{width:9px;height:14px;border-radius:2px;background:var(--text);opacity:.85}
.astatus .sig{width:0;height:0;border-left:13px solid transparent;border-bottom:13px solid var(--text);opacity:.85}
.nav{height:44px;display:flex;align-items:center;justify-content:space-between;padding:0 16px;font-size:17px;font-weight:600}
.nav span{font-size:14px;font-weight:400;color:var(--sub);min-width:40px}
.nav span:last-child{text-align:right}
.strip{margin:0 12px 8px;background:var(--card);border-radius:10px;padding:12px 16px}
.strip label{display:block;font-size:12px;color:var(--sub)}
.strip .big{font-size:24px;font-weight:700;margin:2px 0 10px}
.strip .grid{display:grid;grid-template-columns:repeat(3,1fr);row-gap:8px}
.strip .grid span{font-size:14px}
.seg{height:40px;display:flex;gap:24px;padding:0 16px;align-items:center;font-size:15px;background:var(--card);border-bottom:1px solid var(--line)}
.seg b{border-bottom:3px solid var(--rise);padding-bottom:4px}
.seg span{color:var(--sub)}
.tabbar{position:absolute;left:0;right:0;bottom:0;height:76px;background:var(--bar);border-top:1px solid var(--line);display:flex;padding-top:8px}
.tabbar div{flex:1;text-align:center;font-size:10px;color:var(--sub)}
.tabbar div b{display:block;width:22px;height:22px;margin:0 auto 3px;border-radius:7px;border:2px solid currentColor}
.tabbar div.on{color:var(--rise)}
.atabs{position:absolute;left:0;right:0;bottom:48px;height:56px;background:var(--bar);border-top:1px solid var(--line);display:flex;padding-top:7px}
.atabs div{flex:1;text-align:center;font-size:11px;color:var(--sub)}
.atabs div b{display:block;width:20px;height:20px;margin:0 auto 4px;border-radius:50%;border:2px solid currentColor}
.atabs div.on{color:var(--rise)}
.anav{position:absolute;left:0;right:0;bottom:0;height:48px;background:#000;display:flex;align-items:center;justify-content:space-around;padding:0 60px}
.anav .back{width:0;height:0;border-top:8px solid transparent;border-bottom:8px solid transparent;border-right:13px solid #ddd}
.anav .home{width:16px;height:16px;border-radius:50%;border:2px solid #ddd}
.anav .apps{width:15px;height:15px;border-radius:2px;border:2px solid #ddd}
.list{position:absolute;left:0;right:0;overflow:hidden}
"""


def ios_status():
    bars = "".join(f'<i style="height:{h}px"></i>' for h in (4, 6, 9, 12))
    return ('<div class="status"><span class="num">9:41</span><span style="display:flex;align-items:center">'
            f'<span class="sig">{bars}</span><span class="bat"></span></span></div>')


def android_status():
    return ('<div class="astatus"><span class="num">14:32</span>'
            '<span class="r"><span class="sig"></span><span class="num">86%</span><span class="bat"></span></span></div>')


def tab_bar(names, on):
    return '<div class="tabbar">' + "".join(f'<div class="{"on" if n == on else ""}"><b></b>{n}</div>' for n in names) + "</div>"


def android_bars(names, on):
    tabs = '<div class="atabs">' + "".join(f'<div class="{"on" if n == on else ""}"><b></b>{n}</div>' for n in names) + "</div>"
    return tabs + '<div class="anav"><i class="back"></i><i class="home"></i><i class="apps"></i></div>'


def strip(big_label, big, cells):
    grid = "".join(f'<div><label>{l}</label><span class="num {t}">{v}</span></div>' for l, v, t in cells)
    return f'<div class="strip"><label>{big_label}</label><div class="big num">{big}</div><div class="grid">{grid}</div></div>'


def totals(rows, rng):
    value = sum(r["value"] for r in rows) * rng.uniform(1.0, 1.4)
    cash = 10 ** rng.uniform(3.3, 5.2)
    return value, cash, sum(r["today"] for r in rows), sum(r["profit"] for r in rows)


# --- phones: two-line cells under an "A/B" header --------------------------------

ROW = 58
TABLE_CSS = """
.head,.row{display:grid;column-gap:8px;padding:0 14px;align-items:center;background:var(--card)}
.head{height:32px;font-size:12px;color:var(--sub);border-bottom:1px solid var(--line);white-space:nowrap}
.row{height:58px;border-bottom:1px solid var(--line);white-space:nowrap}
.head .r,.row .r{text-align:right}
.row .u{font-size:15px;line-height:22px}
.row .d{font-size:12px;line-height:17px;margin-top:2px;color:var(--sub)}
.row .n{font-size:16px;font-weight:600}
.row .t{font-size:16px;font-weight:700;letter-spacing:.3px}
.row .one{font-size:15px;font-weight:600}
.row .d.rise{color:var(--rise)} .row .d.fall{color:var(--fall)}
.badge{display:inline-block;font-size:9px;line-height:13px;padding:0 3px;border-radius:2px;color:#fff;margin-right:4px;vertical-align:1px}
.badge.HK{background:#7a5af8} .badge.US{background:#2e7cf6} .badge.SH,.badge.SZ{background:#f08a24}
.pill{justify-self:end;min-width:76px;height:28px;border-radius:6px;color:#fff;font-size:14px;font-weight:600;display:flex;align-items:center;justify-content:center}
.pill.rise{background:var(--rise);color:#fff} .pill.fall{background:var(--fall);color:#fff} .pill.flat{background:#8d949e;color:#fff}
"""


def cell(text, cls=""):
    return (text, cls)


def columns_for(layout, look):
    """Each column: header, right-aligned, width, the upper and lower line of
    a row's cell (None: one line), and which percentage the row's change is."""
    def name(r):
        return cell(esc(r["name"]), "n")

    def code(r):
        return cell(r["code"], "num")

    def value(r):
        return cell(r["value_text"], "num")

    def quantity(r, unit=""):
        text = f'{r["quantity"]:,}' if unit or r["quantity"] >= 100000 else str(r["quantity"])
        return cell(text + unit, "num")

    def price(r):
        return cell(f'{r["price"]:.{r["places"]}f}', "num")

    def cost(r):
        return cell(f'{r["cost"]:.3f}', "num")

    def profit(r):
        return cell(look.signed(r["profit"]), "num " + look.tone(r["profit"]))

    def ratio(r):
        return cell(look.pct(r["ratio"])[0], "num " + look.tone(r["ratio"]))

    def day(r):
        return cell(look.pct(r["change"])[0], "num one " + look.tone(r["change"]))

    def today(r):
        return cell(look.signed(r["today"]), "num " + look.tone(r["today"]))

    def day_lower(r):
        return cell(look.pct(r["change"])[0], "num " + look.tone(r["change"]))

    ab = [("名称/代码", False, 1.3, name, code), ("市值/数量", True, 1.15, value, quantity),
          ("现价/成本", True, 0.9, price, cost), ("盈亏/盈亏%", True, 1.05, profit, ratio)]
    mv = [("名称/市值", False, 1.35, name, lambda r: cell(r["value_text"], "num")),
          ("盈亏/盈亏%", True, 1.05, profit, ratio), ("持仓/可用", True, 0.85, quantity, quantity),
          ("成本/现价", True, 0.85, cost, price)]
    if layout in ("ab", "crop", "android", "tags", "long"):
        return ab, "ratio"
    if layout in ("abmv", "androidmv"):
        return mv, "ratio"
    if layout == "hk":
        return [("名稱/代碼", False, 1.2, name, lambda r: cell(f'<span class="badge HK">HK</span>{r["code"]}', "num")),
                ("市值/數量", True, 1.5, value, lambda r: quantity(r, "股")), ("現價/成本", True, 0.9, price, cost),
                ("今日漲跌", True, 0.85, day, None)], "change"
    if layout == "hkday":
        return [("名稱/代碼", False, 1.15, name, code), ("市值/持倉", True, 1.45, value, lambda r: quantity(r, "股")),
                ("現價/成本", True, 0.8, price, cost), ("今日盈虧/漲跌幅", True, 1.15, today, day_lower)], "change"
    if layout == "us":
        return [("代码/名称", False, 1.25, lambda r: cell(r["code"], "t"), lambda r: cell(esc(r["name"]))),
                ("市值/数量", True, 1.2, value, quantity), ("现价/成本", True, 0.95, price, cost),
                ("今日涨跌", True, 0.9, day, None)], "change"
    if layout == "usen":
        return [("名称/代码", False, 1.9, lambda r: cell(esc(r["name"]), "n"),
                 lambda r: cell(f'<span class="badge US">US</span>{r["code"]}', "num")),
                ("市值/数量", True, 1.3, value, quantity),
                ("今日涨跌", True, 0.95, lambda r: cell(look.pct(r["change"])[0], "pill num " + look.tone(r["change"])), None)], "change"
    if layout == "wan":
        return [("名称/代码", False, 1.3, name, code), ("市值/数量", True, 1.1, value, quantity),
                ("现价/成本", True, 0.9, price, cost), ("当日涨幅", True, 0.9, day, None)], "change"
    if layout == "wanhead":
        return [("名称/代码", False, 1.15, name, code), ("市值(万)/数量", True, 1.0, value, quantity),
                ("现价/成本", True, 0.85, price, cost), ("盈亏/盈亏%", True, 1.25, profit, ratio)], "ratio"
    raise ValueError(layout)


def row_html(columns, r):
    cells = []
    for _, right, _, upper, lower in columns:
        align = " r" if right else ""
        top_text, top_cls = upper(r)
        if lower is None:
            if "pill" in top_cls:
                cells.append(f'<div class="{top_cls}">{top_text}</div>')
            else:
                cells.append(f'<div class="{align.strip()} {top_cls}">{top_text}</div>')
            continue
        low_text, low_cls = lower(r)
        cells.append(f'<div class="{align.strip()}"><div class="u {top_cls}">{top_text}</div>'
                     f'<div class="d {low_cls}">{low_text}</div></div>')
    return '<div class="row">' + "".join(cells) + "</div>"


def value_style(layout):
    return {"hk": "hkd", "hkday": "hkd", "usen": "usd", "wan": "wan", "wanhead": "wanhead", "fund": "wan"}.get(layout, "plain")


def pool_for(layout, half):
    if layout in ("hk", "hkday"):
        return half_names(half, "hk")
    if layout == "us":
        return half_names(half, "us")
    if layout == "usen":
        return half_names(half, "en")
    if layout == "fund":
        return half_names(half, "fund")
    if layout == "tags":
        return half_names(half, "tag")
    if layout in ("desktop", "desktopbare", "desktopday", "long"):
        return half_names(half, "a") + half_names(half, "tag")
    return half_names(half, "a")


def choose(layout, half, count, rng):
    pool = pool_for(layout, half)
    if layout == "tags":
        # Tagged names among plain ones, as a real list mixes them.
        plain = rng.sample(half_names(half, "a"), max(0, count - len(pool)) + 3)
        picked = rng.sample(pool, min(len(pool), count - 3)) + plain
        picked = picked[:count]
        rng.shuffle(picked)
        return picked
    if count > len(pool):
        raise SystemExit(f"{layout}: {count} rows but only {len(pool)} names in the {half} half")
    if layout in ("desktop", "desktopbare", "desktopday", "long"):
        # A few tagged names in every long list.
        tags = rng.sample(half_names(half, "tag"), 4)
        picked = tags + rng.sample(half_names(half, "a"), count - len(tags))
        rng.shuffle(picked)
        return picked
    return rng.sample(pool, count)


def set_quantity(r, quantity):
    """The row's figures again for another quantity."""
    r["quantity"] = quantity
    r["value"] = float(cents(r["price"] * quantity))
    r["profit"] = float(cents(r["value"] - r["cost"] * quantity))
    r["ratio"] = float(cents(r["profit"] / (r["cost"] * quantity) * 100))
    r["today"] = float(cents(r["value"] * r["change"] / (100 + r["change"])))


WORDS = {
    # simplified, traditional, US
    "nav": ("持仓", "持倉", "美股持仓"),
    "big": ("总资产(元)", "總資產(HKD)", "总资产(USD)"),
    "cells": (("总市值", "浮动盈亏", "当日参考盈亏", "可用", "可取", "仓位"),
              ("持倉市值", "今日盈虧", "持倉盈虧", "可用資金", "可取資金", "購買力"),
              ("持仓市值", "今日盈亏", "持仓盈亏", "现金", "购买力", "仓位")),
    "seg": (("持仓({n})", "当日委托", "当日成交", "对账单"), ("持倉({n})", "訂單", "資金明細"), ("持仓 {n}", "订单", "资金")),
    "tabs": (("首页", "行情", "自选", "交易", "资讯", "我的"), ("行情", "自選", "交易", "資訊", "我的"),
             ("自选", "行情", "交易", "社区", "我的")),
    "on": ("交易", "交易", "交易"),
}


def draw_table_phone(look, page, half, rng):
    layout = page.layout
    width, height = page.size
    columns, change_of = columns_for(layout, look)
    language = 1 if layout.startswith("hk") else 2 if layout.startswith("us") else 0
    android = layout.startswith("android")
    bare = layout == "crop"
    status_height = 0 if bare else 28 if android else 44
    strip_height = 184
    top = 0 if bare else status_height + 44 + strip_height + 40 + 32
    bottom = 0 if bare else 104 if android else 76
    cut = page.extra.get("cut", False)
    extra = 0
    if "rows" in page.extra:
        count = page.extra["rows"]
        height = top + count * ROW + 16 + bottom
    else:
        room = height - top - bottom
        count = room // ROW
        if bare:
            # Cropped to the list: a cut row ends at the picture's edge.
            height = count * ROW + (round(ROW * 0.55) if cut else 0)
            count += 1 if cut else 0
        elif cut:
            # Room for the last row's upper line and not its lower one.
            extra = room - count * ROW - round(ROW * 0.55)
            if extra < 0:
                count, extra = count - 1, extra + ROW
            count += 1
    entries = choose(layout, half, count, rng)
    rows = holdings(entries, rng, large=layout == "wan")
    if layout == "wan":
        # One holding in 亿, as a large account shows it.
        big = max(rows, key=lambda r: r["value"])
        set_quantity(big, -(-int(rng.uniform(1.02e8, 2.6e8) / big["price"]) // 100) * 100)
    style = value_style(layout)
    for r in rows:
        r["value_text"], r["value_truth"] = shown_value(r["value"], style)
    total, cash, day, held = totals(rows, rng)
    money = (lambda v: shown_value(v, "wan")[0]) if style.startswith("wan") else (lambda v: grouped(v))
    words = {k: v[language] for k, v in WORDS.items()}
    cells = [(words["cells"][0], money(total), ""), (words["cells"][1], look.signed(held), look.tone(held)),
             (words["cells"][2], look.signed(day), look.tone(day)), (words["cells"][3], money(cash), ""),
             (words["cells"][4], money(cash * 0.93), ""),
             (words["cells"][5], f"{total / (total + cash) * 100:.2f}%" if language != 1 else money(cash * 2), "")]
    grid = " ".join(f"minmax(0,{w}fr)" for _, _, w, _, _ in columns)
    parts = []
    if not bare:
        parts.append(android_status() if android else ios_status())
        parts.append(f'<div class="nav"><span>‹</span>{words["nav"]}<span>刷新</span></div>')
        parts.append(f'<div style="height:{strip_height + extra}px;padding-top:{extra // 2}px">'
                     + strip(words["big"], money(total + cash), cells) + "</div>")
        seg = words["seg"]
        parts.append(f'<div class="seg"><b>{seg[0].format(n=count + rng.randint(0, 3))}</b>'
                     + "".join(f"<span>{s}</span>" for s in seg[1:]) + "</div>")
        parts.append(f'<div class="head" style="grid-template-columns:{grid}">'
                     + "".join(f'<div class="{"r" if right else ""}">{h}</div>' for h, right, _, _, _ in columns) + "</div>")
    list_top = top + extra
    rows_html = "".join(row_html(columns, r) for r in rows)
    parts.append(f'<div class="list" style="top:{list_top}px;bottom:{bottom}px">{rows_html}</div>')
    if android:
        parts.append(android_bars(("首页", "行情", "交易", "理财", "我的"), "交易"))
    elif not bare:
        parts.append(tab_bar(words["tabs"], words["on"]))
    css = FRAME_CSS + TABLE_CSS + f".row{{grid-template-columns:{grid}}}"
    truth = []
    for i, r in enumerate(rows):
        is_cut = cut and i == len(rows) - 1
        truth.append(dict(name=r["name"], value=r["value_truth"], change=look.pct(r[change_of])[1], cut=is_cut,
                          code=None if layout in ("abmv", "androidmv") or (is_cut and layout != "us") else r["code"]))
    return "\n".join(parts), css, (width, height), truth


# --- a fund app: one card a fund, labels over figures, amounts in 万 -------------

FUND_CARD = 92
FUND_CSS = """
.title{height:48px;display:flex;align-items:center;justify-content:space-between;padding:0 18px;font-size:18px;font-weight:700}
.title span{font-size:14px;font-weight:400;color:var(--sub)}
.hero{height:132px;margin:0 12px 10px;border-radius:12px;padding:14px 18px;background:var(--card)}
.hero label{font-size:12px;color:var(--sub)}
.hero .big{font-size:26px;font-weight:700;margin:2px 0 10px}
.hero .three{display:flex;justify-content:space-between;font-size:13px}
.hero .three label{display:block;font-size:11px}
.bar{height:34px;display:flex;justify-content:space-between;align-items:center;padding:0 18px;font-size:12px;color:var(--sub)}
.card{height:84px;margin:0 12px 8px;background:var(--card);border-radius:10px;padding:10px 14px}
.card .n{font-size:15px;font-weight:600;white-space:nowrap}
.card .n small{font-size:11px;font-weight:400;color:var(--sub);margin-left:6px}
.card .g{display:grid;grid-template-columns:1.1fr 0.9fr 1fr 0.9fr;margin-top:8px}
.card .g label{display:block;font-size:11px;color:var(--sub)}
.card .g span{display:block;font-size:15px;margin-top:3px;white-space:nowrap}
.card .g div:not(:first-child){text-align:right}
"""


def draw_fund(look, page, half, rng):
    width, height = page.size
    top, bottom = 44 + 48 + 142 + 34, 76
    count = (height - top - bottom) // FUND_CARD
    rows = holdings(choose("fund", half, count, rng), rng, large=True)
    for r in rows:
        r["value_text"], r["value_truth"] = shown_value(r["value"], "wan")
    total = sum(r["value"] for r in rows)
    yesterday = sum(r["today"] for r in rows)
    held = sum(r["profit"] for r in rows)

    def signed_wan(amount):
        if abs(amount) < 1e4:
            return look.signed(amount)
        return (look.minus if amount < 0 else "+" if look.plus else "") + shown_value(abs(amount), "wan")[0]
    body = [ios_status(), '<div class="title">我的基金<span>交易记录</span></div>',
            f'<div class="hero"><label>总金额(元)</label><div class="big num">{shown_value(total, "wan")[0]}</div>'
            '<div class="three">'
            f'<div><label>昨日收益</label><span class="num {look.tone(yesterday)}">{look.signed(yesterday)}</span></div>'
            f'<div><label>持有收益</label><span class="num {look.tone(held)}">{signed_wan(held)}</span></div>'
            f'<div><label>累计收益</label><span class="num {look.tone(held)}">{look.signed(held * 1.2)}</span></div>'
            '</div></div>',
            f'<div class="bar"><span>持有基金 {len(rows)} 只</span><span>按金额排序</span></div>']
    for r in rows:
        profit_text = signed_wan(r["profit"])
        body.append(
            f'<div class="card"><div class="n">{esc(r["name"])}<small class="num">{r["code"]}</small></div><div class="g">'
            f'<div><label>金额</label><span class="num">{r["value_text"]}</span></div>'
            f'<div><label>日涨幅</label><span class="num {look.tone(r["change"])}">{look.pct(r["change"])[0]}</span></div>'
            f'<div><label>持有收益</label><span class="num {look.tone(r["profit"])}">{profit_text}</span></div>'
            f'<div><label>持有收益率</label><span class="num {look.tone(r["ratio"])}">{look.pct(r["ratio"])[0]}</span></div>'
            '</div></div>')
    body.append(tab_bar(("首页", "理财", "基金", "市场", "我的"), "基金"))
    truth = [dict(name=r["name"], value=r["value_truth"], change=look.pct(r["change"])[1], cut=False, code=r["code"])
             for r in rows]
    return "\n".join(body), FRAME_CSS + FUND_CSS, (width, height), truth


# --- desktop trading clients: 12 px text, ten columns, the code first ------------

DESKTOP_ROW = 20
DESKTOP_CSS = """
body{font-size:12px}
.win{height:28px;background:#c8102e;color:#fff;display:flex;align-items:center;padding:0 10px;gap:12px}
.win .dots{margin-left:auto;letter-spacing:8px}
.menu{height:24px;display:flex;gap:16px;align-items:center;padding:0 10px;background:#eceef2;border-bottom:1px solid #d0d4da}
.tool{height:30px;display:flex;gap:4px;align-items:center;padding:0 8px;background:#f6f7f9;border-bottom:1px solid #d0d4da}
.tool span{border:1px solid #c8ccd3;background:#fff;padding:1px 10px;border-radius:2px}
.tool span.on{background:#c8102e;color:#fff;border-color:#c8102e}
.main{display:flex;height:calc(100% - 104px)}
.tree{width:150px;background:#fff;border-right:1px solid #d0d4da;padding:6px 0 0 10px;line-height:21px}
.tree .in{padding-left:14px}
.tree .on{background:#dde6f5;margin-left:-10px;padding-left:24px}
.pane{flex:1;background:#fff;position:relative;overflow:hidden}
.money{height:26px;display:flex;gap:18px;align-items:center;padding:0 10px;border-bottom:1px solid #d0d4da;background:#fbfbfc}
.money i{font-style:normal;color:#5c6470}
table{border-collapse:collapse}
th{height:22px;background:#eef1f5;color:#333;font-weight:400;border:1px solid #d7dbe1;padding:0 10px;text-align:right;white-space:nowrap}
td{height:20px;line-height:19px;border-left:1px solid #eef0f3;padding:0 10px;text-align:right;white-space:nowrap;color:#1a1a1a}
th.l,td.l{text-align:left}
tr:nth-child(even) td{background:#f6f8fb}
tr.on td{background:#2f5fb3;color:#fff}
td.rise{color:#e00000} td.fall{color:#008a00}
.foot{position:absolute;left:0;right:0;bottom:0;height:22px;background:#eceef2;border-top:1px solid #d0d4da;
  display:flex;gap:22px;align-items:center;padding:0 10px;color:#444}
"""

DESKTOP_COLUMNS = {
    "desktop": (["代码", "名称", "持仓", "可用", "成本价", "现价", "市值", "盈亏", "盈亏比例", "当日盈亏"], "ratio"),
    "desktopbare": (["证券代码", "证券名称", "股票余额", "可用余额", "参考成本价", "当前价", "参考市值", "参考盈亏",
                     "盈亏比例(%)", "当日盈亏"], "ratio"),
    "desktopday": (["代码", "名称", "持仓", "可用", "成本价", "现价", "涨跌幅", "市值", "盈亏", "盈亏比例(%)"], "change"),
}


def draw_desktop(look, page, half, rng):
    width, height = page.size
    heads, change_of = DESKTOP_COLUMNS[page.layout]
    fit = (height - 28 - 24 - 30 - 26 - 22 - 22 - 6) // DESKTOP_ROW
    count = min(fit, rng.randint(18, 30))
    rows = holdings(choose(page.layout, half, count, rng), rng)
    total, cash, day, held = totals(rows, rng)
    unsigned = Look(page)
    unsigned.plus = False

    def number(amount, places=2):
        return unsigned.signed(amount, places)

    cells = []
    for i, r in enumerate(rows):
        values = {
            "代码": (r["code"], "l"), "证券代码": (r["code"], "l"), "名称": (esc(r["name"]), "l"),
            "证券名称": (esc(r["name"]), "l"), "持仓": (r["quantity"], ""), "股票余额": (r["quantity"], ""),
            "可用": (r["quantity"], ""), "可用余额": (r["quantity"], ""), "成本价": (f'{r["cost"]:.3f}', ""),
            "参考成本价": (f'{r["cost"]:.3f}', ""), "现价": (f'{r["price"]:.{r["places"]}f}', ""),
            "当前价": (f'{r["price"]:.{r["places"]}f}', ""), "市值": (grouped(r["value"]), ""),
            "参考市值": (grouped(r["value"]), ""),
            "盈亏": (number(r["profit"]), look.tone(r["profit"])), "参考盈亏": (number(r["profit"]), look.tone(r["profit"])),
            "盈亏比例": (unsigned.pct(r["ratio"])[0], look.tone(r["ratio"])),
            "盈亏比例(%)": (unsigned.pct(r["ratio"], percent=False)[0], look.tone(r["ratio"])),
            "当日盈亏": (number(r["today"]), look.tone(r["today"])),
            "涨跌幅": (unsigned.pct(r["change"])[0], look.tone(r["change"])),
        }
        r["value_truth"] = float(cents(r["value"]))
        cells.append(f'<tr class="{"on" if i == 0 else ""}">'
                     + "".join(f'<td class="{values[h][1]}">{values[h][0]}</td>' for h in heads) + "</tr>")
    menu = "".join(f"<span>{m}</span>" for m in ("系统", "功能", "报表", "分析", "扩展行情", "资讯", "帮助"))
    tools = "".join(f'<span class="{"on" if t == "查询" else ""}">{t}</span>'
                    for t in ("买入", "卖出", "撤单", "双向", "查询", "新股", "刷新", "输出"))
    tree = "".join(f'<div class="{"on" if t == "资金股份" else "" if t[0] in "▸▾" else "in"}">{t}</div>'
                   for t in ("▸ 买入", "▸ 卖出", "▸ 撤单", "▾ 查询", "资金股份", "当日委托", "当日成交", "历史成交",
                             "资金明细", "交割单", "▸ 新股申购", "▸ 银证转账", "▸ 修改密码"))
    money = (f'<span><i>资金余额:</i> <span class="num">{grouped(cash)}</span></span>'
             f'<span><i>可用金额:</i> <span class="num">{grouped(cash)}</span></span>'
             f'<span><i>可取金额:</i> <span class="num">{grouped(cash * 0.97)}</span></span>'
             f'<span><i>股票市值:</i> <span class="num">{grouped(total)}</span></span>'
             f'<span><i>总资产:</i> <span class="num">{grouped(total + cash)}</span></span>'
             f'<span><i>当日盈亏:</i> <span class="num">{number(day)}</span></span>')
    body = ['<div class="win"><b>东岳证券</b><span>网上股票交易系统 6.52</span><span class="dots">— ☐ ✕</span></div>',
            f'<div class="menu">{menu}</div>', f'<div class="tool">{tools}</div>',
            f'<div class="main"><div class="tree">{tree}</div><div class="pane"><div class="money">{money}</div>'
            '<table><tr>' + "".join(f'<th class="{"l" if "代码" in h or "名称" in h else ""}">{h}</th>' for h in heads)
            + "</tr>" + "".join(cells) + "</table>"
            f'<div class="foot"><span>共 {len(rows)} 条</span><span>股东代码: A38******6</span><span>已连接</span></div>'
            "</div></div>"]
    truth = [dict(name=r["name"], value=r["value_truth"], change=unsigned.pct(r[change_of])[1], cut=False, code=r["code"])
             for r in rows]
    return "\n".join(body), DESKTOP_CSS, (width, height), truth


LAYOUTS = {"fund": draw_fund, "desktop": draw_desktop, "desktopbare": draw_desktop, "desktopday": draw_desktop}


def page_id(half, number, page, size):
    sign = {"-": "hyphen", MINUS: "minus", EN_DASH: "dash"}[page.minus]
    text = (f"{half}-{number:02d}-{page.layout}-{page.theme}-{'green' if page.green else 'red'}-up-{sign}"
            f"-{FONT_NAMES[page.font]}-{round(size[0] * page.ratio)}x{round(size[1] * page.ratio)}")
    if page.extra.get("cut"):
        text += "-cut"
    if "chat" in page.extra:
        how, quality = page.extra["chat"]
        text += f"-chat-{how}-q{quality}"
    return text


def drawn(half, number, page):
    """The page's HTML, CSS pixel size and truth; seeded by its half and number alone, so a page stays as it is
    when others are added."""
    rng = random.Random(f"broker-{half}-{number}")
    look = Look(page)
    draw = LAYOUTS.get(page.layout, draw_table_phone)
    body, css, size, truth = draw(look, page, half, rng)
    return look, body, css, size, truth


def pages():
    """(id, page, drawing) of both halves."""
    out = []
    for half in ("tuning", "report"):
        for number, page in enumerate(PAGES, 1):
            look, body, css, size, truth = drawn(half, number, page)
            out.append((page_id(half, number, page, size), page, (look, body, css, size, truth)))
    return out


def image_size(path):
    data = path.read_bytes()
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        return struct.unpack(">II", data[16:24])
    i = 2
    while i < len(data):
        marker, length = data[i + 1], struct.unpack(">H", data[i + 2:i + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            h, w = struct.unpack(">HH", data[i + 5:i + 9])
            return w, h
        i += 2 + length
    raise ValueError(f"{path.name}: no size")


def shoot(chromium, html_path, image, size, ratio):
    with tempfile.TemporaryDirectory(prefix="ocr-broker-") as profile:
        command = [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--hide-scrollbars", "--mute-audio", f"--user-data-dir={profile}",
                   f"--window-size={size[0]},{size[1]}", f"--force-device-scale-factor={ratio}",
                   f"--screenshot={image}", html_path.resolve().as_uri()]
        done = subprocess.run(command, capture_output=True, text=True, timeout=180)
    if done.returncode != 0 or not image.exists():
        sys.exit(f"chromium could not draw {image.name}:\n{done.stderr[-2000:]}")


def shrink(convert, source, target, how, quality):
    """A chat app's copy: scaled down and saved again as JPEG."""
    scale = {"w720": "720x", "half": "50%", "third": "33.3333%"}[how]
    done = subprocess.run([convert, str(source), "-resize", scale, "-quality", str(quality), str(target)],
                          capture_output=True, text=True, timeout=120)
    if done.returncode != 0 or not target.exists():
        sys.exit(f"convert could not shrink {source.name}:\n{done.stderr[-2000:]}")


def write(tools, folder, pid, page, drawing, keep_html):
    chromium, convert = tools
    look, body, css, size, truth = drawing
    html_path = folder / (pid + ".html")
    html_path.write_text(document(look, size, body, css), encoding="utf-8")
    chat = page.extra.get("chat")
    image = folder / (pid + (".jpg" if chat else ".png"))
    image.unlink(missing_ok=True)
    if chat:
        with tempfile.TemporaryDirectory(prefix="ocr-broker-") as scratch:
            drawn_png = Path(scratch) / "page.png"
            shoot(chromium, html_path, drawn_png, size, page.ratio)
            shrink(convert, drawn_png, image, *chat)
    else:
        shoot(chromium, html_path, image, size, page.ratio)
    if not keep_html:
        html_path.unlink()
    width, height = image_size(image)
    expected = {
        "image": image.name,
        "imageSize": {"width": width, "height": height},
        "style": FAMILIES[page.layout] if not chat else "chat",
        "rows": [dict(name=t["name"], value=t["value"], change=t["change"], **({"cut": True} if t["cut"] else {}))
                 for t in truth],
        "codes": [t["code"] for t in truth if t["code"]],
        "labels": labels_of(body),
    }
    text = json.dumps(expected, ensure_ascii=False, indent=1) + "\n"
    (folder / (pid + ".expected.json")).write_text(text, encoding="utf-8")


def check_names():
    """Every name once, none inside another, the halves apart."""
    keys = [re.sub(r"[\s\-()]", "", n).lower() for n in ALL_NAMES]
    for i, key in enumerate(keys):
        for j, other in enumerate(keys):
            if i != j and key in other:
                sys.exit(f"{ALL_NAMES[i]} is part of {ALL_NAMES[j]}")
    # Fund codes are a numbering of their own.
    codes = [c for kind, names in KINDS.items() if kind != "fund" for _, c in names]
    if len(set(codes)) != len(codes):
        sys.exit("a security listed twice: " + ", ".join(sorted({c for c in codes if codes.count(c) > 1})))


def main():
    run(pages, write, check_names, "broker pages")


def run(all_pages, write_page, check, what):
    """The command line the Chromium sets share: options, the tools, the
    chosen pages drawn on a few threads."""
    arguments = sys.argv[1:]
    jobs, keep_html = 2, False
    while arguments and arguments[0].startswith("--"):
        option = arguments.pop(0)
        if option == "--jobs" and arguments:
            jobs = max(1, int(arguments.pop(0)))
        elif option == "--html":
            keep_html = True
        else:
            arguments = []
    if len(arguments) not in (1, 2):
        sys.exit("usage: holdings_pages.py [--jobs N] [--html] <output folder> [<id regex>]")
    check()
    chromium, convert = shutil.which("chromium"), shutil.which("convert")
    if not chromium or not convert:
        print(f"chromium or ImageMagick's convert is not installed: no {what}")
        sys.exit(77)
    folder = Path(arguments[0])
    only = re.compile(arguments[1] if len(arguments) == 2 else "")
    folder.mkdir(parents=True, exist_ok=True)
    chosen = [p for p in all_pages() if only.search(p[0])]
    if not chosen:
        sys.exit("no page matches")
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for future in [pool.submit(write_page, (chromium, convert), folder, pid, page, drawing, keep_html)
                       for pid, page, drawing in chosen]:
            future.result()
    print(f"{len(chosen)} pages, {sum(len(p[2][4]) for p in chosen)} holdings in {folder}")


if __name__ == "__main__":
    main()
