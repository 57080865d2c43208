#!/usr/bin/env python3
"""Broker-style holdings pages drawn by ImageMagick, for reading tests.

    holdings_pages.py <output folder> [<id regex>]
      -> <id>.png or <id>.jpg and <id>.expected.json per page (those whose
         id the expression finds, when one is given)

A second set beside tools/ocr-fixtures: the text goes through ImageMagick's
own font rendering (FreeType, its hinting and anti-aliasing) rather than Qt's,
and the names are real securities none of the Qt-drawn pages use. The set has
two fixed halves: pages whose id starts with "tuning-" may be looked at while
recognition is tuned; pages starting with "report-" are only ever reported.
Their names never overlap. The tuning names are drawn in five rounds (ids
"tuning-01-…", "tuning-x2-01-…" … "tuning-x5-12-…"), the report names once.

Everything is seeded: the same ImageMagick and fonts give the same pages.
"""

import json
import random
import re
import subprocess
import sys
from pathlib import Path

# Real A-share, Hong Kong and US securities (US and HK ones by their Chinese
# names) and ETFs, with the codes their apps print. Even places go to the
# tuning half, odd places to the report half: keep the order.
NAMES = [
    ("片仔癀", "600436"), ("泸州老窖", "000568"), ("山西汾酒", "600809"), ("洋河股份", "002304"),
    ("古井贡酒", "000596"), ("今世缘", "603369"), ("舍得酒业", "600702"), ("酒鬼酒", "000799"), ("水井坊", "600779"),
    ("伊利股份", "600887"), ("海天味业", "603288"), ("恒瑞医药", "600276"), ("药明康德", "603259"),
    ("爱尔眼科", "300015"), ("智飞生物", "300122"), ("云南白药", "000538"), ("同仁堂", "600085"),
    ("东阿阿胶", "000423"), ("华兰生物", "002007"), ("长春高新", "000661"), ("通策医疗", "600763"),
    ("隆基绿能", "601012"), ("通威股份", "600438"), ("阳光电源", "300274"), ("亿纬锂能", "300014"),
    ("赣锋锂业", "002460"), ("天齐锂业", "002466"), ("恩捷股份", "002812"), ("璞泰来", "603659"),
    ("汇川技术", "300124"), ("三一重工", "600031"), ("徐工机械", "000425"), ("潍柴动力", "000338"),
    ("中国中免", "601888"), ("海尔智家", "600690"), ("老板电器", "002508"), ("顺丰控股", "002352"),
    ("工商银行", "601398"), ("建设银行", "601939"), ("农业银行", "601288"), ("中国银行", "601988"),
    ("兴业银行", "601166"), ("浦发银行", "600000"), ("宁波银行", "002142"), ("中国人寿", "601628"),
    ("中国太保", "601601"), ("新华保险", "601336"), ("中国神华", "601088"), ("陕西煤业", "601225"),
    ("中国石油", "601857"), ("中国石化", "600028"), ("中国海油", "600938"), ("万华化学", "600309"),
    ("宝钢股份", "600019"), ("北方稀土", "600111"), ("洛阳钼业", "603993"), ("山东黄金", "600547"),
    ("中金黄金", "600489"), ("江西铜业", "600362"), ("云铝股份", "000807"), ("海康威视", "002415"),
    ("大华股份", "002236"), ("立讯精密", "002475"), ("歌尔股份", "002241"), ("京东方A", "000725"),
    ("TCL科技", "000100"), ("韦尔股份", "603501"), ("兆易创新", "603986"), ("北方华创", "002371"),
    ("中微公司", "688012"), ("澜起科技", "688008"), ("寒武纪", "688256"), ("金山办公", "688111"),
    ("科大讯飞", "002230"), ("用友网络", "600588"), ("恒生电子", "600570"), ("中国软件", "600536"),
    ("浪潮信息", "000977"), ("中际旭创", "300308"), ("新易盛", "300502"), ("天孚通信", "300394"),
    ("工业富联", "601138"), ("中兴通讯", "000063"), ("中国联通", "600050"), ("中国电信", "601728"),
    ("中国建筑", "601668"), ("中国中铁", "601390"), ("中国铁建", "601186"), ("中国交建", "601800"),
    ("海螺水泥", "600585"), ("保利发展", "600048"), ("招商蛇口", "001979"), ("上汽集团", "600104"),
    ("长城汽车", "601633"), ("长安汽车", "000625"), ("赛力斯", "601127"), ("福耀玻璃", "600660"),
    ("华域汽车", "600741"), ("牧原股份", "002714"), ("温氏股份", "300498"), ("双汇发展", "000895"),
    ("海大集团", "002311"), ("金龙鱼", "300999"), ("青岛啤酒", "600600"), ("重庆啤酒", "600132"),
    ("珀莱雅", "603605"), ("贝泰妮", "300957"), ("爱美客", "300896"), ("华熙生物", "688363"), ("蓝色光标", "300058"),
    ("分众传媒", "002027"), ("芒果超媒", "300413"), ("三七互娱", "002555"), ("完美世界", "002624"),
    ("巨人网络", "002558"), ("国电南瑞", "600406"), ("特变电工", "600089"), ("中国核电", "601985"),
    ("三峡能源", "600905"), ("华能国际", "600011"), ("国投电力", "600886"), ("川投能源", "600674"),
    ("大秦铁路", "601006"), ("上港集团", "600018"), ("中远海控", "601919"), ("招商轮船", "601872"),
    ("春秋航空", "601021"), ("中国国航", "601111"), ("南方航空", "600029"), ("上海机场", "600009"),
    ("白云机场", "600004"), ("晶澳科技", "002459"), ("天合光能", "688599"), ("德业股份", "605117"),
    ("石头科技", "688169"), ("科沃斯", "603486"), ("九号公司", "689009"), ("传音控股", "688036"),
    ("沪电股份", "002463"), ("深南电路", "002916"), ("鹏鼎控股", "002938"), ("东山精密", "002384"),
    ("蓝思科技", "300433"), ("紫光国微", "002049"), ("士兰微", "600460"), ("卓胜微", "300782"),
    ("圣邦股份", "300661"), ("长电科技", "600584"), ("通富微电", "002156"), ("沪硅产业", "688126"),
    ("三安光电", "600703"), ("鱼跃医疗", "002223"), ("乐普医疗", "300003"), ("泰格医药", "300347"),
    ("凯莱英", "002821"), ("康龙化成", "300759"), ("复星医药", "600196"), ("白云山", "600332"),
    ("华润三九", "000999"), ("以岭药业", "002603"), ("人福医药", "600079"), ("丽珠集团", "000513"),
    ("荣盛石化", "002493"), ("恒力石化", "600346"), ("华鲁恒升", "600426"), ("宝丰能源", "600989"),
    ("盐湖股份", "000792"), ("藏格矿业", "000408"), ("汇丰控股", "00005"), ("友邦保险", "01299"),
    ("香港交易所", "00388"), ("快手-W", "01024"), ("网易-S", "09999"), ("百度集团-SW", "09888"),
    ("哔哩哔哩-W", "09626"), ("理想汽车-W", "02015"), ("小鹏汽车-W", "09868"), ("蔚来-SW", "09866"),
    ("李宁", "02331"), ("安踏体育", "02020"), ("海底捞", "06862"), ("农夫山泉", "09633"), ("华润啤酒", "00291"),
    ("中国生物制药", "01177"), ("药明生物", "02269"), ("石药集团", "01093"), ("翰森制药", "03692"), ("信达生物", "01801"),
    ("舜宇光学科技", "02382"), ("华虹半导体", "01347"), ("联想集团", "00992"), ("吉利汽车", "00175"),
    ("华润置地", "01109"), ("新鸿基地产", "00016"), ("长和", "00001"), ("港铁公司", "00066"), ("中电控股", "00002"),
    ("恒生银行", "00011"), ("中银香港", "02388"), ("泡泡玛特", "09992"), ("名创优品", "09896"), ("周大福", "01929"),
    ("金蝶国际", "00268"), ("阅文集团", "00772"), ("东方甄选", "01797"), ("京东健康", "06618"), ("中国飞鹤", "06186"),
    ("蒙牛乳业", "02319"), ("康师傅控股", "00322"), ("申洲国际", "02313"), ("敏华控股", "01999"),
    ("携程集团-S", "09961"), ("谷歌-A", "GOOGL"), ("奈飞", "NFLX"), ("超威半导体", "AMD"), ("高通", "QCOM"),
    ("博通", "AVGO"), ("台积电", "TSM"), ("甲骨文", "ORCL"), ("奥多比", "ADBE"), ("伯克希尔-B", "BRK.B"),
    ("摩根大通", "JPM"), ("美国银行", "BAC"), ("高盛", "GS"), ("强生", "JNJ"), ("辉瑞", "PFE"), ("礼来", "LLY"),
    ("诺和诺德", "NVO"), ("可口可乐", "KO"), ("麦当劳", "MCD"), ("星巴克", "SBUX"), ("耐克", "NKE"), ("沃尔玛", "WMT"),
    ("开市客", "COST"), ("迪士尼", "DIS"), ("波音", "BA"), ("埃克森美孚", "XOM"), ("拼多多", "PDD"),
    ("阿斯麦", "ASML"), ("帕兰提尔", "PLTR"), ("优步", "UBER"), ("爱彼迎", "ABNB"), ("思科", "CSCO"),
    ("美光科技", "MU"), ("芯片ETF", "159995"), ("券商ETF", "512000"), ("酒ETF", "512690"),
    ("军工ETF", "512660"), ("银行ETF", "512800"), ("有色金属ETF", "512400"), ("煤炭ETF", "515220"),
    ("恒生ETF", "159920"), ("日经ETF", "513520"), ("德国ETF", "513030"), ("游戏ETF", "159869"),
    ("消费ETF", "159928"), ("人工智能ETF", "159819"), ("机器人ETF", "562500"), ("稀土ETF", "516780"),
    ("畜牧养殖ETF", "159865"), ("传媒ETF", "512980"), ("科创芯片ETF", "588200"), ("红利ETF", "510880"),
    ("国债ETF", "511010"), ("30年国债ETF", "511090"), ("豆粕ETF", "159985"), ("电力ETF", "159611"),
]

MINUS = "\u2212"

# ground, card, text, secondary, separator, rise, fall, bar
THEMES = {
    "light": ("#f4f5f7", "#ffffff", "#20242a", "#8b919a", "#e6e8eb", "#e8453c", "#14a05a", "#fafafb"),
    "dark": ("#101114", "#1c1e23", "#e6e8ec", "#868c95", "#2b2e34", "#f2574f", "#2bb673", "#17181c"),
}

# ImageMagick's names for the fonts fontconfig offers it: regular, bold.
SANS = ("Noto-Sans-CJK-SC", "Noto-Sans-CJK-SC-Bold")
SERIF = ("Noto-Serif-CJK-SC", "Noto-Serif-CJK-SC-Bold")
WQY = ("WenQuanYi-Micro-Hei", "WenQuanYi-Micro-Hei")
DEJAVU = ("DejaVu-Sans", "DejaVu-Sans-Bold")
FONT_NAMES = {SANS: "sans", SERIF: "serif", WQY: "wenquanyi"}

# Each half gets every style once, with its own names and figures: layout,
# theme, size in pixels, fonts (labels and names), figure fonts, minus sign,
# gains green, text scale, JPEG quality (None: PNG).
STYLES = [
    ("one-line", "light", (1170, 2532), SANS, SANS, "-", False, 1.0, None),
    ("one-line", "dark", (1080, 2340), WQY, WQY, MINUS, False, 1.0, None),
    ("one-line", "dark", (1290, 2796), SANS, SANS, MINUS, False, 1.0, 70),
    ("one-line", "light", (1080, 2340), SANS, DEJAVU, "-", True, 1.2, None),
    ("two-line", "light", (1242, 2688), SERIF, DEJAVU, "-", False, 1.0, None),
    ("two-line", "dark", (1170, 2532), SANS, SANS, MINUS, True, 1.0, None),
    ("two-line", "light", (1080, 2400), WQY, WQY, "-", False, 1.0, 80),
    ("two-line", "dark", (1290, 2796), SANS, SANS, "-", False, 0.9, None),
    ("desktop", "light", (1440, 900), SANS, SANS, "-", False, 1.0, None),
    ("desktop", "dark", (1920, 1080), WQY, WQY, MINUS, False, 1.0, None),
    ("desktop", "dark", (1366, 768), SANS, DEJAVU, "-", True, 1.0, 75),
    ("desktop", "light", (2560, 1440), SERIF, SANS, MINUS, False, 1.0, None),
]

PHONE_WIDTH = 390  # points across a phone page
PHONE_TOP = 312    # where the table starts, in points
PHONE_TABS = 84
DESKTOP_WIDTH = 1440
DESKTOP_TOP = 142
DESKTOP_ROW = 30


def grouped(value, sign=False, minus="-"):
    cents = round(abs(value) * 100)
    text = f"{cents // 100:,}.{cents % 100:02d}"
    if cents and value < 0:
        return minus + text
    return "+" + text if sign and cents else text


def percent(change, minus="-"):
    digits = f"{abs(change):.2f}"
    if digits == "0.00":
        return digits + "%"
    return (minus if change < 0 else "+") + digits + "%"


class Page:
    """The drawing operations of one convert call, placed in points of the app's layout."""

    def __init__(self, size, scale, colors):
        self.width, self.height = size
        self.scale = scale
        self.colors = colors
        self.ops = []

    def px(self, points):
        return int(round(points * self.scale))

    def text(self, text, x, y, size, color, font, align="left"):
        """Text whose vertical centre is at y, starting (left), ending (right) or centred at x."""
        pixels = max(self.px(size), 6)
        top = self.px(y) - int(pixels * 0.62)
        if align == "left":
            gravity, dx = "NorthWest", self.px(x)
        elif align == "right":
            gravity, dx = "NorthEast", self.width - self.px(x)
        else:
            gravity, dx = "North", self.px(x) - self.width // 2
        # Percent signs and backslashes are escapes to -annotate.
        escaped = text.replace("\\", "\\\\").replace("%", "%%")
        self.ops += ["-font", font, "-pointsize", str(pixels), "-fill", color, "-gravity", gravity,
                     "-annotate", f"{dx:+d}{top:+d}", escaped]

    def rect(self, x, y, w, h, color, radius=0):
        x0, y0 = self.px(x), self.px(y)
        x1, y1 = self.px(x + w) - 1, max(self.px(y + h) - 1, self.px(y))
        r = self.px(radius)
        shape = f"roundrectangle {x0},{y0} {x1},{y1} {r},{r}" if r else f"rectangle {x0},{y0} {x1},{y1}"
        self.ops += ["-gravity", "NorthWest", "-fill", color, "-draw", shape]

    def save(self, path, quality):
        command = ["convert", "-size", f"{self.width}x{self.height}", f"xc:{self.colors[0]}", "-stroke", "none"]
        command += self.ops
        if quality:
            command += ["-quality", str(quality), "-sampling-factor", "4:2:0"]
        command += ["-strip", "-define", "png:exclude-chunks=date,time", str(path)]
        subprocess.run(command, check=True)


def holdings_for(names, rng):
    rows = []
    for name, code in names:
        # Mostly thousands to hundreds of thousands; now and then a few yuan or millions.
        kind = rng.random()
        if kind < 0.08:
            value = rng.uniform(0.5, 99)
        elif kind < 0.9:
            value = 10 ** rng.uniform(3, 5.7)
        else:
            value = 10 ** rng.uniform(5.7, 6.99)
        change = rng.choice([1, 1, -1]) * rng.uniform(0, 10)
        if rng.random() < 0.1:
            change = rng.choice([1, -1]) * rng.uniform(10, 20)
        if rng.random() < 0.04:
            change = 0.0
        quantity = rng.choice([100, 200, 300, 500, 800, 1000, 1200, 2000, 3000, 5000, 10000, 25000])
        rows.append({"name": name, "code": code, "value": round(value, 2), "change": round(change, 2),
                     "quantity": quantity})
    return rows


def change_color(page, change):
    text, rise, fall = page.colors[2], page.colors[5], page.colors[6]
    return rise if change > 0 else fall if change < 0 else text


def phone_row_height(style):
    return (62 if style[0] == "two-line" else 56) * style[7]


def rows_fit(style):
    layout, _, (width, height) = style[:3]
    if layout == "desktop":
        return int((height / desktop_scale(width) - DESKTOP_TOP - 40) // DESKTOP_ROW)
    return int((height * PHONE_WIDTH / width - PHONE_TOP - PHONE_TABS - 10) // phone_row_height(style))


def desktop_scale(width):
    return max(width / DESKTOP_WIDTH, 1.0)


def phone_header(page, fonts, columns, edges):
    _, card, text, secondary, separator, rise, fall, _ = page.colors
    regular, bold = fonts
    w = page.width / page.scale
    page.text("9:41", 24, 24, 16, text, bold)
    page.rect(w - 62, 18, 26, 13, secondary, 4)
    page.text("持仓", w / 2, 66, 17, text, bold, "center")
    page.text("人民币账户 A股", 18, 106, 13, secondary, regular)
    page.rect(12, 124, w - 24, 112, card, 14)
    page.text("总资产", 28, 146, 12, secondary, regular)
    page.text("当日参考盈亏", 220, 146, 12, secondary, regular)
    page.text("1,086,420.35", 28, 174, 22, text, bold)
    page.text("-2,318.06", 220, 174, 22, fall, bold)
    page.text("总市值", 28, 204, 11, secondary, regular)
    page.text("842,917.20", 68, 204, 11, text, regular)
    page.text("总盈亏", 220, 204, 11, secondary, regular)
    page.text("+41,275.88", 260, 204, 11, rise, regular)
    page.text("可用", 28, 222, 11, secondary, regular)
    page.text("243,503.15", 68, 222, 11, text, regular)
    page.text("持仓股", 18, 262, 15, text, bold)
    page.rect(24, 275, 32, 3, rise, 1.5)
    page.text("查看已清仓", w - 18, 262, 12, secondary, regular, "right")
    for i, header in enumerate(columns):
        page.text(header, edges[i], 298, 11, secondary, regular, "left" if i == 0 else "right")
    page.rect(0, 310, w, 0.8, separator)


def phone_tabs(page, fonts):
    secondary, separator, rise, bar = page.colors[3], page.colors[4], page.colors[5], page.colors[7]
    w = page.width / page.scale
    h = page.height / page.scale
    page.rect(0, h - PHONE_TABS, w, PHONE_TABS, bar)
    page.rect(0, h - PHONE_TABS, w, 0.8, separator)
    tabs = ["首页", "行情", "自选", "交易", "资讯", "理财"]
    for i, tab in enumerate(tabs):
        cx = w / len(tabs) * (i + 0.5)
        color = rise if tab == "交易" else secondary
        page.rect(cx - 11, h - 74, 22, 20, color, 6)
        page.text(tab, cx, h - 42, 10, color, fonts[0], "center")


def draw_phone(page, style, rows):
    layout, _, _, fonts, figures, minus, _, scale, _ = style
    text, secondary, separator = page.colors[2], page.colors[3], page.colors[4]
    figure = figures[0]
    w = page.width / page.scale
    right = w - 16
    if layout == "one-line":
        columns, edges = ["名称/代码", "市值", "涨跌幅", "持仓"], [18, 0.56 * w, 0.78 * w, right]
    else:
        columns, edges = ["名称/市值", "现价/涨跌幅", "持仓/可用", "成本/盈亏"], [18, 0.55 * w, 0.76 * w, right]
    phone_header(page, fonts, columns, edges)
    y = PHONE_TOP
    for h in rows:
        page.text(h["name"], 18, y + 19 * scale, 16 * scale, text, fonts[1])
        color = change_color(page, h["change"])
        price = h["value"] / h["quantity"]
        if layout == "one-line":
            page.text(h["code"], 18, y + 40 * scale, 11 * scale, secondary, figure)
            page.text(grouped(h["value"]), edges[1], y + 19 * scale, 15 * scale, text, figure, "right")
            page.text(percent(h["change"], minus), edges[2], y + 19 * scale, 15 * scale, color, figure, "right")
            page.text(str(h["quantity"]), right, y + 19 * scale, 15 * scale, text, figure, "right")
            page.text(f"{price:.3f}", edges[2], y + 40 * scale, 11 * scale, secondary, figure, "right")
        else:
            cost = price / (1 + h["change"] / 100 * 2)
            profit = h["value"] - cost * h["quantity"]
            page.text(f"{price:.3f}", edges[1], y + 19 * scale, 15 * scale, color, figure, "right")
            page.text(str(h["quantity"]), edges[2], y + 19 * scale, 15 * scale, text, figure, "right")
            page.text(f"{cost:.3f}", right, y + 19 * scale, 15 * scale, text, figure, "right")
            page.text(grouped(h["value"]), 18, y + 42 * scale, 12 * scale, secondary, figure)
            page.text(percent(h["change"], minus), edges[1], y + 42 * scale, 12 * scale, color, figure, "right")
            page.text(str(h["quantity"]), edges[2], y + 42 * scale, 12 * scale, secondary, figure, "right")
            page.text(grouped(profit, True, minus), right, y + 42 * scale, 12 * scale, change_color(page, profit),
                      figure, "right")
        y += phone_row_height(style)
        page.rect(18, y - 0.8, w - 36, 0.8, separator)
    phone_tabs(page, fonts)


def draw_desktop(page, style, rows):
    fonts, figures, minus = style[3], style[4], style[5]
    _, card, text, secondary, separator, rise, _, bar = page.colors
    regular, bold = fonts
    w = page.width / page.scale
    page.rect(0, 0, w, 40, bar)
    page.text("网上股票交易系统", 16, 20, 13, text, bold)
    for i, tool in enumerate(["买入", "卖出", "撤单", "持仓", "查询"]):
        page.text(tool, 200 + i * 64, 20, 13, rise if tool == "持仓" else secondary, regular)
    page.rect(0, 40, w, 60, card)
    for x, label, amount in ((20, "资金余额", "86,402.17"), (220, "总市值", "913,578.64"), (420, "总资产", "999,980.81")):
        page.text(label, x, 60, 12, secondary, regular)
        page.text(amount, x, 82, 14, text, figures[1])
    headers = ["证券名称", "市值", "涨跌幅", "持仓数量", "可用数量", "成本价", "现价", "浮动盈亏", "证券代码"]
    edges = [0.015, 0.33, 0.42, 0.50, 0.58, 0.66, 0.74, 0.86, 0.98]
    page.rect(0, 112, w, 28, bar)
    for i, header in enumerate(headers):
        page.text(header, edges[i] * w, 126, 12, secondary, regular, "left" if i == 0 else "right")
    y = DESKTOP_TOP
    for r, h in enumerate(rows):
        if r % 2:
            page.rect(0, y, w, DESKTOP_ROW, card)
        price = h["value"] / h["quantity"]
        cost = price / (1 + h["change"] / 100 * 2)
        profit = h["value"] - cost * h["quantity"]
        cells = [h["name"], grouped(h["value"]), percent(h["change"], minus), str(h["quantity"]),
                 str(h["quantity"]), f"{cost:.3f}", f"{price:.3f}", grouped(profit, True, minus), h["code"]]
        for i, cell in enumerate(cells):
            color = change_color(page, h["change"]) if i == 2 else change_color(page, profit) if i == 7 else text
            page.text(cell, edges[i] * w, y + DESKTOP_ROW / 2, 13, color, regular if i == 0 else figures[0],
                      "left" if i == 0 else "right")
        y += DESKTOP_ROW
    page.rect(0, y, w, 0.8, separator)
    page.text(f"共 {len(rows)} 条记录", 20, y + 20, 12, secondary, regular)


def pages(half, names, round=""):
    pool = holdings_for(names, random.Random("holdings-" + half + (f"-{round}" if round else "")))
    out = []
    room = sum(rows_fit(style) for style in STYLES)
    for number, style in enumerate(STYLES, 1):
        layout, theme, (width, _), fonts, *_, quality = style
        # Names spread over the pages by how many rows each holds.
        fits = rows_fit(style)
        count = min(fits, -(-len(pool) * fits // room))
        room -= fits
        if number == len(STYLES) and count < len(pool):
            sys.exit(f"{half}: the pages cannot hold {len(pool)} more rows")
        rows, pool = pool[:count], pool[count:]
        page_id = f"{half}-{round + '-' if round else ''}{number:02d}-{layout}-{theme}-{FONT_NAMES[fonts]}-{width}" + (f"-q{quality}" if quality else "")
        out.append((page_id, style, rows))
    return out


def write(folder, page_id, style, rows):
    layout, theme, size, *_, green, _, quality = style
    colors = list(THEMES[theme])
    if green:
        colors[5], colors[6] = colors[6], colors[5]
    scale = desktop_scale(size[0]) if layout == "desktop" else size[0] / PHONE_WIDTH
    page = Page(size, scale, tuple(colors))
    (draw_desktop if layout == "desktop" else draw_phone)(page, style, rows)
    image = folder / (page_id + (".jpg" if quality else ".png"))
    page.save(image, quality)
    expected = {
        "image": image.name,
        "imageSize": {"width": size[0], "height": size[1]},
        "style": f"{layout}-{theme}" + ("-jpeg" if quality else ""),
        "rows": [{"name": h["name"], "value": h["value"], "change": h["change"]} for h in rows],
    }
    text = json.dumps(expected, ensure_ascii=False, indent=1) + "\n"
    (folder / (page_id + ".expected.json")).write_text(text, encoding="utf-8")


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: holdings_pages.py <output folder> [<id regex>]")
    folder = Path(sys.argv[1])
    only = re.compile(sys.argv[2] if len(sys.argv) == 3 else "")
    folder.mkdir(parents=True, exist_ok=True)
    written = 0
    # The tuning names are drawn again in further rounds (other rows, values
    # and page places): more pages to tune on, the report half untouched.
    rounds = [("tuning", NAMES[0::2], r) for r in ("", "x2", "x3", "x4", "x5")] + [("report", NAMES[1::2], "")]
    for half, names, round in rounds:
        for page_id, style, rows in pages(half, names, round):
            if only.search(page_id):
                write(folder, page_id, style, rows)
                written += 1
    if not written:
        sys.exit("no page matches")
    print(f"{written} pages in {folder}")


if __name__ == "__main__":
    main()
