#!/usr/bin/env python3
"""Broker holdings pages laid out in HTML/CSS and drawn by headless Chromium.

    holdings_pages.py [--jobs N] [--html] <output folder> [<id regex>]
      -> <id>.png or <id>.jpg and <id>.expected.json per page (those whose
         id the expression finds, when one is given); --html keeps each
         page's <id>.html beside it

A third set beside tools/ocr-fixtures (Qt) and tools/ocr-magick (ImageMagick):
a browser's text layout, sub-pixel positioning and anti-aliasing, device-pixel
ratios of 1, 2 and 3, percentages in coloured pills, summary blocks and totals
rows, and real security names neither other set uses. Two fixed halves: pages
whose id starts with "tuning-" may be looked at while recognition is tuned;
"report-" pages are only ever reported. Their names never overlap.

Exits 77 (a skipped test to CTest) when no chromium is installed.
Everything is seeded: the same Chromium and fonts give the same pages.
"""

import html
import json
import random
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

# Real A-share, Hong Kong and US securities (US and HK ones by the Chinese
# names broker apps print) and ETFs, with their codes. Even places go to the
# tuning half, odd places to the report half: keep the order, add at the end.
NAMES = [
    ("紫光股份", "000938"), ("中国船舶", "600150"), ("中航沈飞", "600760"), ("航发动力", "600893"), ("中航光电", "002179"),
    ("振华科技", "000733"), ("海光信息", "688041"), ("华大九天", "301269"), ("拓荆科技", "688072"), ("芯原股份", "688521"),
    ("江波龙", "301308"), ("佰维存储", "688525"), ("生益科技", "600183"), ("胜宏科技", "300476"), ("光迅科技", "002281"),
    ("华工科技", "000988"), ("中国铝业", "601600"), ("云南铜业", "000878"), ("西部矿业", "601168"), ("锡业股份", "000960"),
    ("驰宏锌锗", "600497"), ("赤峰黄金", "600988"), ("湖南黄金", "002155"), ("西部黄金", "601069"), ("盛和资源", "600392"),
    ("中国稀土", "000831"), ("包钢股份", "600010"), ("华菱钢铁", "000932"), ("南钢股份", "600282"), ("鞍钢股份", "000898"),
    ("中煤能源", "601898"), ("潞安环能", "601699"), ("山西焦煤", "000983"), ("平煤股份", "601666"), ("淮北矿业", "600985"),
    ("电投能源", "002128"), ("广汇能源", "600256"), ("中国广核", "003816"), ("桂冠电力", "600236"), ("华电国际", "600027"),
    ("大唐发电", "601991"), ("浙能电力", "600023"), ("申能股份", "600642"), ("节能风电", "601016"), ("龙源电力", "001289"),
    ("金风科技", "002202"), ("明阳智能", "601615"), ("东方电气", "600875"), ("上海电气", "601727"), ("思源电气", "002028"),
    ("许继电气", "000400"), ("平高电气", "600312"), ("中国西电", "601179"), ("欣旺达", "300207"), ("国轩高科", "002074"),
    ("当升科技", "300073"), ("容百科技", "688005"), ("华友钴业", "603799"), ("天赐材料", "002709"), ("新宙邦", "300037"),
    ("星源材质", "300568"), ("先导智能", "300450"), ("广汽集团", "601238"), ("江淮汽车", "600418"), ("宇通客车", "600066"),
    ("中国重汽", "000951"), ("一汽解放", "000800"), ("拓普集团", "601689"), ("伯特利", "603596"), ("星宇股份", "601799"),
    ("银轮股份", "002126"), ("三花智控", "002050"), ("德赛西威", "002920"), ("均胜电子", "600699"), ("中国巨石", "600176"),
    ("东方雨虹", "002271"), ("北新建材", "000786"), ("伟星新材", "002372"), ("兔宝宝", "002043"), ("索菲亚", "002572"),
    ("欧派家居", "603833"), ("顾家家居", "603816"), ("公牛集团", "603195"), ("九阳股份", "002242"), ("苏泊尔", "002032"),
    ("小熊电器", "002959"), ("海信家电", "000921"), ("海信视像", "600060"), ("四川长虹", "600839"), ("华帝股份", "002035"),
    ("中信建投", "601066"), ("广发证券", "000776"), ("招商证券", "600999"), ("申万宏源", "000166"), ("东方证券", "600958"),
    ("光大证券", "601788"), ("兴业证券", "601377"), ("方正证券", "601901"), ("长江证券", "000783"), ("国信证券", "002736"),
    ("中金公司", "601995"), ("指南针", "300803"), ("交通银行", "601328"), ("邮储银行", "601658"), ("光大银行", "601818"),
    ("民生银行", "600016"), ("华夏银行", "600015"), ("北京银行", "601169"), ("江苏银行", "600919"), ("南京银行", "601009"),
    ("杭州银行", "600926"), ("成都银行", "601838"), ("常熟银行", "601128"), ("中国人保", "601319"), ("迎驾贡酒", "603198"),
    ("口子窖", "603589"), ("老白干酒", "600559"), ("金徽酒", "603919"), ("燕京啤酒", "000729"), ("珠江啤酒", "002461"),
    ("张裕A", "000869"), ("安井食品", "603345"), ("千禾味业", "603027"), ("中炬高新", "600872"), ("涪陵榨菜", "002507"),
    ("绝味食品", "603517"), ("洽洽食品", "002557"), ("三只松鼠", "300783"), ("良品铺子", "603719"), ("盐津铺子", "002847"),
    ("劲仔食品", "003000"), ("东鹏饮料", "605499"), ("香飘飘", "603711"), ("承德露露", "000848"), ("妙可蓝多", "600882"),
    ("光明乳业", "600597"), ("新乳业", "002946"), ("天润乳业", "600419"), ("安琪酵母", "600298"), ("梅花生物", "600873"),
    ("汤臣倍健", "300146"), ("华东医药", "000963"), ("科伦药业", "002422"), ("信立泰", "002294"), ("贝达药业", "300558"),
    ("百济神州", "688235"), ("君实生物", "688180"), ("荣昌生物", "688331"), ("万泰生物", "603392"), ("沃森生物", "300142"),
    ("康泰生物", "300601"), ("欧普康视", "300595"), ("爱博医疗", "688050"), ("华润双鹤", "600062"), ("济川药业", "600566"),
    ("羚锐制药", "600285"), ("九州通", "600998"), ("上海医药", "601607"), ("大参林", "603233"), ("益丰药房", "603939"),
    ("老百姓", "603883"), ("一心堂", "002727"), ("美年健康", "002044"), ("金域医学", "603882"), ("迪安诊断", "300244"),
    ("新产业", "300832"), ("安图生物", "603658"), ("惠泰医疗", "688617"), ("南微医学", "688029"), ("健帆生物", "300529"),
    ("中科曙光", "603019"), ("深信服", "300454"), ("奇安信", "688561"), ("启明星辰", "002439"), ("三六零", "601360"),
    ("宝信软件", "600845"), ("广联达", "002410"), ("东华软件", "002065"), ("软通动力", "301236"), ("润和软件", "300339"),
    ("拓维信息", "002261"), ("四维图新", "002405"), ("中科创达", "300496"), ("虹软科技", "688088"), ("萤石网络", "688475"),
    ("昆仑万维", "300418"), ("万兴科技", "300624"), ("光线传媒", "300251"), ("华策影视", "300133"), ("中文在线", "300364"),
    ("掌阅科技", "603533"), ("凤凰传媒", "601928"), ("中南传媒", "601098"), ("人民网", "603000"), ("新华网", "603888"),
    ("华海清科", "688120"), ("盛美上海", "688082"), ("精测电子", "300567"), ("长川科技", "300604"), ("晶盛机电", "300316"),
    ("雅克科技", "002409"), ("安集科技", "688019"), ("鼎龙股份", "300054"), ("南大光电", "300346"), ("晶晨股份", "688099"),
    ("瑞芯微", "603893"), ("全志科技", "300458"), ("乐鑫科技", "688018"), ("恒玄科技", "688608"), ("思瑞浦", "688536"),
    ("纳芯微", "688052"), ("斯达半导", "603290"), ("时代电气", "688187"), ("扬杰科技", "300373"), ("华润微", "688396"),
    ("闻泰科技", "600745"), ("中国卫星", "600118"), ("航天电器", "002025"), ("中航西飞", "000768"), ("中直股份", "600038"),
    ("洪都航空", "600316"), ("内蒙一机", "600967"), ("光启技术", "002625"), ("中国海洋石油", "00883"), ("招商局港口", "00144"),
    ("比亚迪股份", "01211"), ("比亚迪电子", "00285"), ("零跑汽车", "09863"), ("地平线机器人-W", "09660"), ("商汤-W", "00020"),
    ("京东物流", "02618"), ("阿里健康", "00241"), ("平安好医生", "01833"), ("金山软件", "03888"), ("金山云", "03896"),
    ("中通快递-W", "02057"), ("百胜中国", "09987"), ("特步国际", "01368"), ("波司登", "03998"), ("创科实业", "00669"),
    ("瑞声科技", "02018"), ("丘钛科技", "01478"), ("华润电力", "00836"), ("中国电力", "02380"), ("新奥能源", "02688"),
    ("香港中华煤气", "00003"), ("电能实业", "00006"), ("恒基地产", "00012"), ("九龙仓集团", "00004"), ("领展房产基金", "00823"),
    ("银河娱乐", "00027"), ("金沙中国有限公司", "01928"), ("澳博控股", "00880"), ("中国旺旺", "00151"), ("统一企业中国", "00220"),
    ("颐海国际", "01579"), ("九毛九", "09922"), ("奈雪的茶", "02150"), ("茶百道", "02555"), ("蜜雪集团", "02097"),
    ("古茗", "01364"), ("老铺黄金", "06181"), ("毛戈平", "01318"), ("巨子生物", "02367"), ("保诚", "02378"),
    ("中国太平", "00966"), ("众安在线", "06060"), ("渣打集团", "02888"), ("东亚银行", "00023"), ("中信银行", "00998"),
    ("谷歌-C", "GOOG"), ("德州仪器", "TXN"), ("应用材料", "AMAT"), ("拉姆研究", "LRCX"), ("科磊", "KLAC"), ("安谋", "ARM"),
    ("超微电脑", "SMCI"), ("戴尔科技", "DELL"), ("惠普", "HPQ"), ("赛富时", "CRM"), ("财捷", "INTU"), ("声田", "SPOT"),
    ("华纳兄弟探索", "WBD"), ("康卡斯特", "CMCSA"), ("威瑞森", "VZ"), ("美国电话电报", "T"), ("维萨", "V"), ("万事达", "MA"),
    ("美国运通", "AXP"), ("贝宝", "PYPL"), ("富国银行", "WFC"), ("花旗", "C"), ("摩根士丹利", "MS"), ("贝莱德", "BLK"),
    ("联合健康", "UNH"), ("艾伯维", "ABBV"), ("默沙东", "MRK"), ("安进", "AMGN"), ("吉利德科学", "GILD"),
    ("百时美施贵宝", "BMY"), ("宝洁", "PG"), ("百事可乐", "PEP"), ("家得宝", "HD"), ("塔吉特", "TGT"), ("雪佛龙", "CVX"),
    ("康菲石油", "COP"), ("卡特彼勒", "CAT"), ("霍尼韦尔", "HON"), ("洛克希德马丁", "LMT"), ("联合包裹", "UPS"),
    ("联邦快递", "FDX"), ("达美航空", "DAL"), ("福特汽车", "F"), ("通用汽车", "GM"), ("贝壳", "BEKE"), ("爱奇艺", "IQ"),
    ("微博", "WB"), ("知乎", "ZH"), ("富途控股", "FUTU"), ("老虎证券", "TIGR"), ("满帮", "YMM"), ("唯品会", "VIPS"),
    ("新东方", "EDU"), ("好未来", "TAL"), ("阿斯利康", "AZN"), ("新能源车ETF", "515030"), ("医药ETF", "512010"),
    ("化工ETF", "159870"), ("计算机ETF", "512720"), ("云计算ETF", "516510"), ("家电ETF", "159996"), ("食品饮料ETF", "515170"),
    ("房地产ETF", "512200"), ("基建ETF", "516950"), ("钢铁ETF", "515210"),
]

MINUS, EN_DASH = "\u2212", "\u2013"

# Colours: ground, card, text, secondary, separator, rise, fall, bar, flat.
THEMES = {
    "light": dict(bg="#f5f6f8", card="#ffffff", text="#1d2129", sub="#86909c", line="#e5e6eb", rise="#f23645",
                  fall="#089981", bar="#ffffff", flat="#86909c", head="#f7f8fa"),
    "dark": dict(bg="#0f1115", card="#1a1d23", text="#e8eaed", sub="#8a919c", line="#2a2e35", rise="#ff5b5b",
                 fall="#1fc47d", bar="#15171c", flat="#8a919c", head="#16191e"),
}

SANS = '"Noto Sans CJK SC", sans-serif'
WQY = '"WenQuanYi Micro Hei", sans-serif'
DEJAVU = '"DejaVu Sans", "Noto Sans CJK SC", sans-serif'
FONT_NAMES = {SANS: "noto", WQY: "wqy"}

# Each half draws every page once, with its own names and figures: layout,
# theme, CSS pixels across and down, device-pixel ratio, minus sign, gains
# green, text font, figure font, JPEG, a plus before gains.
PAGES = [
    ("ledger", "light", (390, 844), 3, "-", False, SANS, SANS, False, True),
    ("ledger", "dark", (360, 780), 3, MINUS, False, WQY, WQY, True, True),
    ("ledger", "light", (414, 896), 2, EN_DASH, True, SANS, DEJAVU, False, True),
    ("pill", "dark", (430, 932), 3, "-", True, SANS, SANS, False, True),
    ("pill", "light", (375, 667), 2, MINUS, False, SANS, SANS, False, True),
    ("pill", "dark", (390, 844), 3, EN_DASH, False, SANS, DEJAVU, True, True),
    ("cards", "light", (414, 896), 3, "-", False, SANS, SANS, False, True),
    ("cards", "dark", (360, 800), 3, MINUS, True, WQY, WQY, False, True),
    ("twoline", "dark", (390, 844), 3, EN_DASH, False, SANS, SANS, False, True),
    ("twoline", "light", (360, 780), 3, "-", False, SANS, DEJAVU, True, False),
    ("grid", "light", (1440, 900), 1, "-", False, SANS, SANS, False, False),
    ("grid", "light", (1920, 1080), 1, MINUS, False, WQY, WQY, True, True),
    ("web", "dark", (1280, 800), 2, EN_DASH, True, SANS, SANS, False, True),
    ("web", "light", (1920, 1080), 1, "-", False, SANS, DEJAVU, False, True),
    ("cards", "light", (390, 844), 3, EN_DASH, False, SANS, DEJAVU, True, False),
    ("ledger", "dark", (430, 932), 3, "-", True, SANS, SANS, False, True),
]


def labels_of(body):
    """The words of Han script a page prints that no security's name holds:
    summary labels, totals, headings, tabs, menus. A row read under one is a
    label taken for a holding."""
    words = set()
    for text in re.findall(r">([^<]+)<", body):
        words.update(re.findall(r"[\u4e00-\u9fff]{2,}", html.unescape(text)))
    return sorted(w for w in words if not any(w in name for name, _ in NAMES))


def market(code):
    return "US" if code[0].isalpha() else "HK" if len(code) == 5 else "SH" if code[0] in "56" else "SZ"


def money(value, sign=False, minus="-"):
    cents = round(abs(value) * 100)
    text = f"{cents // 100:,}.{cents % 100:02d}"
    if cents and value < 0:
        return minus + text
    return "+" + text if sign and cents else text


def percent(change, minus="-", plus=True):
    digits = f"{abs(change):.2f}"
    if digits == "0.00":
        return digits + "%"
    return (minus if change < 0 else "+" if plus else "") + digits + "%"


def holdings_for(names, rng):
    rows = []
    for name, code in names:
        where = market(code)
        if "ETF" in name:
            price, lot = rng.uniform(0.45, 4.8), 1000
        elif where == "US":
            price, lot = 10 ** rng.uniform(1.2, 2.9), 1
        elif where == "HK":
            price, lot = 10 ** rng.uniform(0, 2.6), rng.choice([100, 200, 500, 1000])
        else:
            price, lot = 10 ** rng.uniform(0.4, 2.4), 100
        # Mostly a few thousand to a few hundred thousand; now and then a
        # lone lot or a large holding.
        kind = rng.random()
        target = 10 ** (rng.uniform(2, 3) if kind < 0.08 else rng.uniform(5.7, 6.6) if kind > 0.92 else rng.uniform(3.3, 5.6))
        quantity = max(1, round(target / price / lot)) * lot
        price = round(price, 3 if "ETF" in name else 2)
        value = round(price * quantity, 2)
        roll = rng.random()
        if roll < 0.05:
            change = 0.0
        elif roll < 0.12:
            change = rng.choice([1, -1]) * rng.choice([0.01, 0.02, 0.03, 0.05, 0.08, 0.1])
        elif roll < 0.2:
            # Up to the daily limit: 10 % on the main boards and for funds,
            # 20 % on ChiNext and STAR, none in Hong Kong and New York.
            wide = code.startswith(("30", "68")) or where in ("HK", "US")
            change = rng.choice([1, -1]) * (rng.uniform(10.5, 38 if where in ("HK", "US") else 20) if wide else rng.uniform(7, 10))
            if not wide and rng.random() < 0.4:
                change = rng.choice([1, -1]) * 10.0
        else:
            change = rng.choice([1, -1]) * rng.uniform(0.1, 6)
        cost = price / (1 + rng.uniform(-0.35, 0.45))
        rows.append({"name": name, "code": code, "market": where, "value": value, "change": round(change, 2),
                     "quantity": quantity, "price": price, "cost": round(cost, 3),
                     "profit": round(value - cost * quantity, 2)})
    return rows


class Look:
    """A page's colours, signs and fonts, and how it prints figures."""

    def __init__(self, page):
        layout, theme, size, ratio, minus, green, font, figures, jpeg, plus = page
        self.theme = theme
        self.c = dict(THEMES[theme])
        if green:
            self.c["rise"], self.c["fall"] = self.c["fall"], self.c["rise"]
        self.minus, self.font, self.figures, self.plus = minus, font, figures, plus

    def tone(self, amount):
        return "rise" if amount > 0 else "fall" if amount < 0 else "flat"

    def pct(self, change):
        return percent(change, self.minus, self.plus)

    def amount(self, value, sign=True):
        return money(value, sign, self.minus)


def esc(text):
    return html.escape(str(text))


def document(look, size, body, css):
    c = look.c
    root = "".join(f"--{k}:{v};" for k, v in c.items())
    return f"""<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><style>
:root{{{root}}}
*{{box-sizing:border-box;margin:0;padding:0}}
html,body{{width:{size[0]}px;height:{size[1]}px;overflow:hidden;background:var(--bg);color:var(--text);
  font-family:{look.font};-webkit-font-smoothing:antialiased}}
.num{{font-family:{look.figures};font-variant-numeric:tabular-nums}}
.rise{{color:var(--rise)}} .fall{{color:var(--fall)}} .flat{{color:var(--flat)}} .sub{{color:var(--sub)}}
.r{{text-align:right}}
.status{{height:44px;display:flex;align-items:center;justify-content:space-between;padding:0 26px;font-weight:600;font-size:15px}}
.status .bat{{width:25px;height:12px;border:1.5px solid var(--text);border-radius:3px;position:relative;opacity:.8}}
.status .bat::after{{content:"";position:absolute;left:1.5px;top:1.5px;bottom:1.5px;width:65%;background:var(--text);border-radius:1px}}
.status .sig{{display:flex;gap:2px;align-items:flex-end;height:12px;margin-right:8px}}
.status .sig i{{display:block;width:3px;background:var(--text);border-radius:1px}}
.tabbar{{position:absolute;left:0;right:0;bottom:0;height:76px;background:var(--bar);border-top:1px solid var(--line);
  display:flex;padding-top:8px}}
.tabbar div{{flex:1;text-align:center;font-size:10px;color:var(--sub)}}
.tabbar div b{{display:block;width:22px;height:22px;margin:0 auto 3px;border-radius:7px;border:2px solid currentColor}}
.tabbar div.on{{color:var(--rise)}}
{css}
</style></head><body>
{body}
</body></html>
"""


def status_bar():
    bars = "".join(f'<i style="height:{h}px"></i>' for h in (4, 6, 9, 12))
    return f'<div class="status"><span class="num">9:41</span><span style="display:flex;align-items:center"><span class="sig">{bars}</span><span class="bat"></span></span></div>'


def tab_bar(names=("首页", "行情", "自选", "交易", "资讯", "我的"), on="交易"):
    return '<div class="tabbar">' + "".join(f'<div class="{"on" if n == on else ""}"><b></b>{n}</div>' for n in names) + "</div>"


def summary_numbers(rows, rng):
    total_value = sum(r["value"] for r in rows) * rng.uniform(1.0, 1.6)
    cash = 10 ** rng.uniform(3.5, 5.3)
    day = sum(r["value"] * r["change"] / (100 + r["change"]) for r in rows)
    held = sum(r["profit"] for r in rows)
    return total_value, cash, day, held


# --- phone: an A-share app's holdings tab, code under the name ------------------

LEDGER_TOP = 44 + 44 + 34 + 176 + 40 + 30
LEDGER_ROW = 60
LEDGER_CSS = """
.nav{height:44px;display:flex;align-items:center;justify-content:space-between;padding:0 16px;font-size:17px;font-weight:600}
.nav span{font-size:14px;font-weight:400;color:var(--sub)}
.acct{height:34px;padding:0 16px;font-size:13px;color:var(--sub);display:flex;align-items:center;gap:8px}
.acct em{font-style:normal;border:1px solid var(--line);border-radius:3px;padding:0 5px;font-size:11px}
.summary{height:168px;margin:0 12px 8px;background:var(--card);border-radius:10px;padding:12px 16px}
.summary .big{font-size:24px;font-weight:700;margin:2px 0 10px}
.summary .grid{display:grid;grid-template-columns:1fr 1fr 1fr;row-gap:8px}
.summary label{display:block;font-size:11px;color:var(--sub)}
.summary .grid span{font-size:14px}
.tabs{height:40px;display:flex;gap:24px;padding:0 16px;align-items:center;font-size:15px;background:var(--card);border-bottom:1px solid var(--line)}
.tabs .on{font-weight:700;border-bottom:3px solid var(--rise);padding-bottom:4px}
.tabs span{color:var(--sub)}
.head,.row{display:grid;grid-template-columns:minmax(0,1.25fr) minmax(0,1.1fr) minmax(0,0.9fr) minmax(0,1fr);padding:0 14px;align-items:center;background:var(--card)}
.head{height:30px;font-size:11px;color:var(--sub);border-bottom:1px solid var(--line)}
.row{height:60px;border-bottom:1px solid var(--line)}
.row .n{font-size:16px;font-weight:600;white-space:nowrap}
.row .c{font-size:12px;color:var(--sub)}
.row .v{font-size:15px}
.row .q{font-size:12px;color:var(--sub)}
.row .p{font-size:16px;font-weight:600}
"""


def draw_ledger(look, size, rows, rng):
    total, cash, day, held = summary_numbers(rows, rng)
    head = ["名称/代码", "市值/数量", "涨跌幅", "现价/成本"]
    body = [status_bar(),
            '<div class="nav"><span>‹ 返回</span>持仓<span>刷新</span></div>',
            '<div class="acct">人民币账户 <em>普通</em> <span class="num">3108****27</span></div>',
            '<div class="summary"><label>总资产(元)</label>'
            f'<div class="big num">{money(total + cash)}</div><div class="grid">'
            f'<div><label>总市值</label><span class="num">{money(total)}</span></div>'
            f'<div><label>当日盈亏</label><span class="num {look.tone(day)}">{look.amount(day)}</span></div>'
            f'<div><label>持仓盈亏</label><span class="num {look.tone(held)}">{look.amount(held)}</span></div>'
            f'<div><label>可用</label><span class="num">{money(cash)}</span></div>'
            f'<div><label>可取</label><span class="num">{money(cash * 0.82)}</span></div>'
            '</div></div>',
            f'<div class="tabs"><b class="on">持仓({len(rows) + rng.randint(0, 3)})</b><span>当日委托</span><span>当日成交</span></div>',
            '<div class="head">' + "".join(f'<div class="{"r" if i else ""}">{h}</div>' for i, h in enumerate(head)) + "</div>"]
    for r in rows:
        body.append(
            f'<div class="row"><div><div class="n">{esc(r["name"])}</div><div class="c num">{r["code"]}</div></div>'
            f'<div class="r"><div class="v num">{money(r["value"])}</div><div class="q num">{r["quantity"]}</div></div>'
            f'<div class="r p num {look.tone(r["change"])}">{look.pct(r["change"])}</div>'
            f'<div class="r"><div class="v num">{r["price"]:.3f}</div><div class="q num">{r["cost"]:.3f}</div></div></div>')
    body.append(tab_bar())
    return "\n".join(body), LEDGER_CSS


# --- phone: a Hong Kong / US broker's list, code beside the name, pills ---------

PILL_TOP = 44 + 48 + 136 + 44 + 30
PILL_ROW = 64
PILL_CSS = """
.nav{height:48px;display:flex;align-items:center;justify-content:space-between;padding:0 16px}
.nav b{font-size:18px}
.nav span{font-size:13px;color:var(--sub);border:1px solid var(--line);border-radius:14px;padding:3px 10px}
.asset{height:136px;padding:8px 16px}
.asset label{font-size:12px;color:var(--sub)}
.asset .big{font-size:28px;font-weight:700;margin:2px 0 12px}
.asset .three{display:flex;justify-content:space-between}
.asset .three label{display:block;font-size:11px}
.asset .three span{font-size:14px;font-weight:600}
.seg{height:44px;display:flex;align-items:flex-end;gap:22px;padding:0 16px 8px;border-bottom:1px solid var(--line);font-size:15px}
.seg b{border-bottom:2px solid var(--text);padding-bottom:5px}
.seg span{color:var(--sub);padding-bottom:7px}
.head,.row{display:grid;grid-template-columns:minmax(0,1.45fr) minmax(0,1.1fr) minmax(0,0.85fr) 80px;column-gap:6px;padding:0 14px;align-items:center}
.head{height:30px;font-size:11px;color:var(--sub)}
.row{height:64px;border-top:1px solid var(--line)}
.row .n{font-size:15px;font-weight:600;white-space:nowrap;overflow:hidden}
.row .m{display:inline-block;font-size:9px;line-height:13px;padding:0 3px;border-radius:2px;color:#fff;margin-right:4px;vertical-align:1px}
.row .m.HK{background:#7a5af8} .row .m.US{background:#2e7cf6} .row .m.SH,.row .m.SZ{background:#f08a24}
.row .sm{font-size:12px;color:var(--sub)}
.row .v{font-size:15px}
.pill{height:30px;border-radius:6px;color:#fff;font-size:14px;font-weight:600;display:flex;align-items:center;justify-content:center}
.pill.rise{background:var(--rise);color:#fff} .pill.fall{background:var(--fall);color:#fff} .pill.flat{background:#9aa1ab;color:#fff}
"""


def draw_pill(look, size, rows, rng):
    total, cash, day, held = summary_numbers(rows, rng)
    head = ["名称/代码", "市值/数量", "现价/成本", "今日涨跌"]
    body = [status_bar(),
            '<div class="nav"><b>证券账户 ▾</b><span>综合账户 · HKD</span></div>',
            f'<div class="asset"><label>总资产 · HKD</label><div class="big num">{money(total + cash)}</div>'
            '<div class="three">'
            f'<div><label>今日收益</label><span class="num {look.tone(day)}">{look.amount(day)}</span></div>'
            f'<div><label>持仓盈亏</label><span class="num {look.tone(held)}">{look.amount(held)}</span></div>'
            f'<div><label>可用</label><span class="num">{money(cash)}</span></div>'
            '</div></div>',
            f'<div class="seg"><b>持仓 {len(rows) + rng.randint(0, 4)}</b><span>今日订单</span><span>资金</span></div>',
            '<div class="head">' + "".join(f'<div class="{"r" if i else ""}">{h}</div>' for i, h in enumerate(head)) + "</div>"]
    for r in rows:
        body.append(
            f'<div class="row"><div><div class="n">{esc(r["name"])}</div>'
            f'<div class="sm"><span class="m {r["market"]}">{r["market"]}</span><span class="num">{r["code"]}</span></div></div>'
            f'<div class="r"><div class="v num">{money(r["value"])}</div><div class="sm num">{r["quantity"]}</div></div>'
            f'<div class="r"><div class="v num">{r["price"]:.3f}</div><div class="sm num">{r["cost"]:.3f}</div></div>'
            f'<div class="pill num {look.tone(r["change"])}">{look.pct(r["change"])}</div></div>')
    body.append(tab_bar(("自选", "行情", "交易", "社区", "我的"), "交易"))
    return "\n".join(body), PILL_CSS


# --- phone: one card per holding, the change before the value -------------------

CARDS_TOP = 44 + 52 + 128 + 36
CARDS_ROW = 86
CARDS_CSS = """
.title{height:52px;display:flex;align-items:center;justify-content:space-between;padding:0 18px}
.title b{font-size:22px}
.title span{font-size:20px;color:var(--sub)}
.hero{height:118px;margin:0 12px 10px;border-radius:14px;padding:14px 18px;color:#fff;
  background:linear-gradient(120deg,#3a6df0,#6a4cf5)}
.hero label{font-size:12px;opacity:.85}
.hero .big{font-size:26px;font-weight:700;margin:2px 0 8px}
.hero .two{display:flex;gap:34px;font-size:13px}
.hero .two span{opacity:.85;margin-right:6px}
.cols{height:36px;display:grid;grid-template-columns:minmax(0,1.35fr) minmax(0,1fr) minmax(0,1.15fr);padding:0 26px;align-items:center;font-size:12px;color:var(--sub)}
.card{height:78px;margin:0 12px 8px;background:var(--card);border-radius:12px;display:grid;
  grid-template-columns:minmax(0,1.35fr) minmax(0,1fr) minmax(0,1.15fr);padding:0 14px;align-items:center}
.card .n{font-size:16px;font-weight:700;white-space:nowrap}
.card .c{font-size:12px;color:var(--sub);margin-top:3px}
.card .ch{font-size:17px;font-weight:700}
.card .v{font-size:16px;font-weight:600}
.card .sm{font-size:12px;color:var(--sub);margin-top:3px}
"""


def draw_cards(look, size, rows, rng):
    total, cash, day, held = summary_numbers(rows, rng)
    body = [status_bar(),
            '<div class="title"><b>我的持仓</b><span>⋯</span></div>',
            f'<div class="hero"><label>总资产(元)</label><div class="big num">{money(total + cash)}</div>'
            f'<div class="two"><div><span>今日收益</span><b class="num">{look.amount(day)}</b></div>'
            f'<div><span>可取</span><b class="num">{money(cash)}</b></div></div></div>',
            '<div class="cols"><div>名称</div><div class="r">涨跌幅/现价</div><div class="r">市值/持仓</div></div>']
    for r in rows:
        body.append(
            f'<div class="card"><div><div class="n">{esc(r["name"])}</div><div class="c num">{r["market"]} {r["code"]}</div></div>'
            f'<div class="r"><div class="ch num {look.tone(r["change"])}">{look.pct(r["change"])}</div><div class="sm num">{r["price"]:.2f}</div></div>'
            f'<div class="r"><div class="v num">{money(r["value"])}</div><div class="sm num">{r["quantity"]}股</div></div></div>')
    body.append(tab_bar(("首页", "行情", "持仓", "发现", "我的"), "持仓"))
    return "\n".join(body), CARDS_CSS


# --- phone: two lines a holding, code beside the name, value under it ------------

TWOLINE_TOP = 44 + 46 + 124 + 34
TWOLINE_ROW = 68
TWOLINE_CSS = """
.nav{height:46px;display:flex;align-items:center;justify-content:center;font-size:17px;font-weight:600;position:relative}
.nav span{position:absolute;right:16px;font-size:13px;font-weight:400;color:var(--sub)}
.box{height:116px;margin:0 14px 8px;border:1px solid var(--line);border-radius:8px;padding:10px 14px;
  display:grid;grid-template-columns:1fr 1fr;row-gap:10px}
.box label{display:block;font-size:11px;color:var(--sub)}
.box span{font-size:16px;font-weight:600}
.bar{height:34px;display:flex;justify-content:space-between;align-items:center;padding:0 16px;font-size:12px;color:var(--sub);
  border-bottom:1px solid var(--line)}
.item{height:68px;padding:9px 16px 0;border-bottom:1px solid var(--line)}
.item .l1,.item .l2{display:flex;justify-content:space-between;align-items:baseline}
.item .n{font-size:16px;font-weight:600}
.item .n small{font-size:12px;font-weight:400;color:var(--sub);margin-left:6px}
.item .ch{font-size:16px;font-weight:600}
.item .l2{font-size:13px;margin-top:6px}
.item .l2 i{font-style:normal;color:var(--sub);margin-right:5px;font-size:12px}
"""


def draw_twoline(look, size, rows, rng):
    total, cash, day, held = summary_numbers(rows, rng)
    body = [status_bar(),
            '<div class="nav">持仓<span>资金流水</span></div>',
            '<div class="box">'
            f'<div><label>总资产</label><span class="num">{money(total + cash)}</span></div>'
            f'<div><label>当日盈亏</label><span class="num {look.tone(day)}">{look.amount(day)}</span></div>'
            f'<div><label>总市值</label><span class="num">{money(total)}</span></div>'
            f'<div><label>可用</label><span class="num">{money(cash)}</span></div></div>',
            f'<div class="bar"><span>股票 {len(rows)} 只</span><span>按市值排序 ▾</span></div>']
    for r in rows:
        body.append(
            f'<div class="item"><div class="l1"><div class="n">{esc(r["name"])}<small class="num">{r["code"]}</small></div>'
            f'<div class="ch num {look.tone(r["change"])}">{look.pct(r["change"])}</div></div>'
            f'<div class="l2"><div><i>市值</i><span class="num">{money(r["value"])}</span></div>'
            f'<div><i>盈亏</i><span class="num {look.tone(r["profit"])}">{look.amount(r["profit"])}</span></div></div></div>')
    body.append(tab_bar())
    return "\n".join(body), TWOLINE_CSS


# --- desktop: a trading client's grid, code first, a totals row ------------------

GRID_TOP = 30 + 26 + 36 + 32 + 26
GRID_ROW = 24
GRID_CSS = """
body{font-size:13px}
.win{height:30px;background:#2b4a7a;color:#fff;display:flex;align-items:center;padding:0 10px;font-size:13px;gap:10px}
.win .dots{margin-left:auto;letter-spacing:8px}
.menu{height:26px;display:flex;gap:18px;align-items:center;padding:0 12px;background:#eceef2;border-bottom:1px solid #d0d4da;font-size:13px}
.tool{height:36px;display:flex;gap:6px;align-items:center;padding:0 10px;background:#f6f7f9;border-bottom:1px solid #d0d4da}
.tool span{border:1px solid #c8ccd3;background:#fff;padding:2px 12px;border-radius:2px;font-size:13px}
.tool span.on{background:#2b4a7a;color:#fff;border-color:#2b4a7a}
.main{display:flex;height:calc(100% - 116px)}
.tree{width:176px;background:#fff;border-right:1px solid #d0d4da;padding:8px 0 0 12px;font-size:13px;line-height:24px}
.tree .in{padding-left:16px}
.tree .on{background:#dbe6f7;margin-left:-12px;padding-left:28px}
.pane{flex:1;background:#fff;position:relative}
.money{height:32px;display:flex;gap:20px;align-items:center;padding:0 12px;border-bottom:1px solid #d0d4da;font-size:13px;background:#fbfbfc}
.money i{font-style:normal;color:#5c6470}
table{border-collapse:collapse;width:100%;font-size:13px}
th{height:26px;background:#eef1f5;color:#333;font-weight:400;border:1px solid #d7dbe1;padding:0 8px;text-align:right;white-space:nowrap}
td{height:24px;line-height:22px;border-left:1px solid #eceef2;border-right:1px solid #eceef2;padding:0 8px;text-align:right;white-space:nowrap;color:#1a1a1a}
th.l,td.l{text-align:left}
tr:nth-child(even) td{background:#f7f9fc}
tr.total td{background:#fff7e0;border-top:1px solid #d7dbe1;font-weight:600}
td.rise{color:#e02020} td.fall{color:#009944} td.flat{color:#1a1a1a}
.foot{position:absolute;left:0;right:0;bottom:0;height:24px;background:#eceef2;border-top:1px solid #d0d4da;font-size:12px;
  display:flex;gap:24px;align-items:center;padding:0 12px;color:#444}
"""


def draw_grid(look, size, rows, rng):
    total, cash, day, held = summary_numbers(rows, rng)
    menu = "".join(f"<span>{m}</span>" for m in ("系统", "功能", "报表", "分析", "扩展市场行情", "资讯", "工具", "帮助"))
    tools = "".join(f'<span class="{"on" if t == "持仓" else ""}">{t}</span>' for t in ("买入", "卖出", "撤单", "成交", "持仓", "刷新", "输出"))
    tree = "".join(f'<div class="{"on" if t == "资金股份" else "" if "▸" in t or "▾" in t else "in"}">{t}</div>'
                   for t in ("▸ 买入", "▸ 卖出", "▸ 撤单", "▾ 查询", "资金股份", "当日委托", "当日成交", "历史成交", "资金流水", "交割单", "▸ 新股申购", "▸ 银证转账"))
    heads = ["证券代码", "证券名称", "股票余额", "可用余额", "成本价", "当前价", "涨跌幅", "最新市值", "浮动盈亏", "盈亏比例(%)", "交易市场"]
    places = {"SH": "上海A股", "SZ": "深圳A股", "HK": "港股通", "US": "美股"}
    cells = []
    for r in rows:
        ratio = r["profit"] / (r["cost"] * r["quantity"]) * 100
        cells.append(
            f'<tr><td class="l num">{r["code"]}</td><td class="l">{esc(r["name"])}</td><td class="num">{r["quantity"]}</td>'
            f'<td class="num">{r["quantity"]}</td><td class="num">{r["cost"]:.3f}</td><td class="num">{r["price"]:.3f}</td>'
            f'<td class="num {look.tone(r["change"])}">{look.pct(r["change"])}</td><td class="num">{money(r["value"])}</td>'
            f'<td class="num {look.tone(r["profit"])}">{money(r["profit"], False, look.minus)}</td>'
            f'<td class="num {look.tone(ratio)}">{money(ratio, False, look.minus)}</td><td class="l">{places[r["market"]]}</td></tr>')
    sum_value = sum(r["value"] for r in rows)
    sum_profit = sum(r["profit"] for r in rows)
    cells.append(f'<tr class="total"><td class="l">合计</td><td></td><td></td><td></td><td></td><td></td><td></td>'
                 f'<td class="num">{money(sum_value)}</td><td class="num {look.tone(sum_profit)}">{money(sum_profit, False, look.minus)}</td>'
                 '<td></td><td></td></tr>')
    body = ['<div class="win"><b>星河证券 网上交易系统</b><span>V8.32</span><span class="dots">— ☐ ✕</span></div>',
            f'<div class="menu">{menu}</div>', f'<div class="tool">{tools}</div>',
            f'<div class="main"><div class="tree">{tree}</div><div class="pane">'
            f'<div class="money"><span><i>币种:</i> 人民币</span><span><i>资金余额:</i> <span class="num">{money(cash)}</span></span>'
            f'<span><i>可用金额:</i> <span class="num">{money(cash)}</span></span><span><i>可取金额:</i> <span class="num">{money(cash * 0.9)}</span></span>'
            f'<span><i>股票市值:</i> <span class="num">{money(total)}</span></span><span><i>总资产:</i> <span class="num">{money(total + cash)}</span></span>'
            f'<span><i>当日盈亏:</i> <span class="num">{look.amount(day)}</span></span></div>'
            '<table><tr>' + "".join(f'<th class="{"l" if h in ("证券代码", "证券名称", "交易市场") else ""}">{h}</th>' for h in heads) + "</tr>"
            + "".join(cells) + "</table>"
            f'<div class="foot"><span>共 {len(rows)} 条</span><span>股东账户: A45******8</span><span>行情已连接</span></div>'
            "</div></div>"]
    return "\n".join(body), GRID_CSS


# --- desktop: a web client, summary cards, pills, a totals row -------------------

WEB_TOP = 60 + 112 + 48 + 46
WEB_BOTTOM = 56 + 24
WEB_ROW = 52
WEB_CSS = """
body{display:flex}
.side{width:208px;background:var(--bar);border-right:1px solid var(--line);padding:18px 0}
.side .logo{font-size:18px;font-weight:700;padding:0 22px 22px}
.side div.i{height:40px;line-height:40px;padding-left:22px;font-size:14px;color:var(--sub)}
.side div.i.on{color:var(--rise);background:var(--head);border-left:3px solid var(--rise);padding-left:19px;font-weight:600}
.content{flex:1;padding:0 24px;overflow:hidden}
.top{height:60px;display:flex;align-items:center;justify-content:space-between}
.top b{font-size:20px}
.top span{font-size:13px;color:var(--sub);border:1px solid var(--line);border-radius:6px;padding:5px 12px}
.cards{height:112px;display:grid;grid-template-columns:repeat(5,1fr);gap:14px;padding-bottom:16px}
.cards div{background:var(--card);border-radius:10px;padding:14px 18px}
.cards label{display:block;font-size:13px;color:var(--sub);margin-bottom:8px}
.cards span{font-size:22px;font-weight:700}
.panel{background:var(--card);border-radius:10px;overflow:hidden}
.ptitle{height:48px;display:flex;align-items:center;gap:22px;padding:0 18px;font-size:15px;border-bottom:1px solid var(--line)}
.ptitle b{color:var(--text)} .ptitle span{color:var(--sub)}
.th,.tr{display:grid;grid-template-columns:1.6fr 0.9fr 0.9fr 0.9fr 1.2fr 1.2fr 1fr;padding:0 18px;align-items:center;column-gap:12px}
.th{height:46px;font-size:13px;color:var(--sub);background:var(--head)}
.tr{height:52px;border-top:1px solid var(--line);font-size:14px}
.tr .n{font-size:14px;font-weight:600}
.tr .c{font-size:12px;color:var(--sub)}
.pill{justify-self:end;min-width:78px;height:26px;border-radius:13px;padding:0 10px;display:flex;align-items:center;justify-content:center;font-size:13px;font-weight:600}
.pill.rise{background:color-mix(in srgb,var(--rise) 16%,transparent);color:var(--rise)}
.pill.fall{background:color-mix(in srgb,var(--fall) 16%,transparent);color:var(--fall)}
.pill.flat{background:color-mix(in srgb,var(--flat) 16%,transparent);color:var(--flat)}
.share{height:6px;background:var(--line);border-radius:3px;position:relative}
.share i{position:absolute;left:0;top:0;bottom:0;background:#4f7cf7;border-radius:3px}
.tf{height:56px;border-top:1px solid var(--line);display:grid;grid-template-columns:1.6fr 0.9fr 0.9fr 0.9fr 1.2fr 1.2fr 1fr;
  padding:0 18px;align-items:center;column-gap:12px;font-weight:700;font-size:14px;background:var(--head)}
"""


def draw_web(look, size, rows, rng):
    total, cash, day, held = summary_numbers(rows, rng)
    side = "".join(f'<div class="i {"on" if t == "持仓" else ""}">{t}</div>' for t in ("总览", "持仓", "交易", "订单", "资金", "自选", "研报"))
    cards = [("总资产", money(total + cash), ""), ("今日收益", look.amount(day), look.tone(day)),
             ("持仓盈亏", look.amount(held), look.tone(held)), ("可用", money(cash), ""), ("可取", money(cash * 0.95), "")]
    sum_value = sum(r["value"] for r in rows)
    sum_profit = sum(r["profit"] for r in rows)
    lines = []
    for r in rows:
        share = max(2, min(100, round(r["value"] / max(sum_value, 1) * 300)))
        lines.append(
            f'<div class="tr"><div><div class="n">{esc(r["name"])}</div><div class="c num">{r["code"]}.{r["market"]}</div></div>'
            f'<div class="r num">{r["price"]:.3f}</div><div class="pill num {look.tone(r["change"])}">{look.pct(r["change"])}</div>'
            f'<div class="r num">{r["quantity"]}</div><div class="r num">{money(r["value"])}</div>'
            f'<div class="r num {look.tone(r["profit"])}">{look.amount(r["profit"])}</div>'
            f'<div class="share"><i style="width:{share}%"></i></div></div>')
    head = ["名称/代码", "最新价", "涨跌幅", "持仓", "市值", "持仓盈亏", "仓位"]
    body = [f'<div class="side"><div class="logo">星河证券</div>{side}</div>',
            '<div class="content"><div class="top"><b>持仓</b><span>资金账户 6602****1357 ▾</span></div>',
            '<div class="cards">' + "".join(f'<div><label>{l}</label><span class="num {t}">{v}</span></div>' for l, v, t in cards) + "</div>",
            f'<div class="panel"><div class="ptitle"><b>股票持仓 ({len(rows)})</b><span>基金</span><span>债券</span></div>',
            '<div class="th">' + "".join(f'<div class="{"r" if 0 < i < 6 else ""}">{h}</div>' for i, h in enumerate(head)) + "</div>",
            "\n".join(lines),
            f'<div class="tf"><div>合计</div><div></div><div></div><div></div><div class="r num">{money(sum_value)}</div>'
            f'<div class="r num {look.tone(sum_profit)}">{look.amount(sum_profit)}</div><div></div></div>',
            "</div></div>"]
    return "\n".join(body), WEB_CSS


LAYOUTS = {
    # layout: drawing, CSS pixels above the first row, below the last, one row
    "ledger": (draw_ledger, LEDGER_TOP, 76, LEDGER_ROW),
    "pill": (draw_pill, PILL_TOP, 76, PILL_ROW),
    "cards": (draw_cards, CARDS_TOP, 76, CARDS_ROW),
    "twoline": (draw_twoline, TWOLINE_TOP, 76, TWOLINE_ROW),
    "grid": (draw_grid, GRID_TOP, 24 + 24 + 24, GRID_ROW),
    "web": (draw_web, WEB_TOP, WEB_BOTTOM, WEB_ROW),
}


def rows_fit(page):
    layout, _, (_, height) = page[:3]
    _, top, bottom, row = LAYOUTS[layout]
    return int((height - top - bottom) // row)


def page_id(half, number, page):
    layout, theme, (width, height), ratio, minus, green, font, _, jpeg, _ = page
    sign = {"-": "hyphen", MINUS: "minus", EN_DASH: "dash"}[minus]
    return (f"{half}-{number:02d}-{layout}-{theme}-{'green' if green else 'red'}-up-{sign}-{FONT_NAMES[font]}"
            f"-{width * ratio}x{height * ratio}" + ("-jpeg" if jpeg else ""))


def pages():
    """(id, page, rows) of both halves; the names of each half are spread over its pages."""
    out = []
    for half, names in (("tuning", NAMES[0::2]), ("report", NAMES[1::2])):
        pool = holdings_for(names, random.Random("browser-holdings-" + half))
        random.Random("browser-order-" + half).shuffle(pool)
        room = sum(rows_fit(p) for p in PAGES)
        for number, page in enumerate(PAGES, 1):
            fits = rows_fit(page)
            count = min(fits, -(-len(pool) * fits // room))
            room -= fits
            rows, pool = pool[:count], pool[count:]
            out.append((page_id(half, number, page), page, rows))
    return out


def shoot(chromium, html_path, image, page):
    _, _, (width, height), ratio = page[:4]
    with tempfile.TemporaryDirectory(prefix="ocr-browser-") as profile:
        command = [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--hide-scrollbars", "--mute-audio", f"--user-data-dir={profile}",
                   f"--window-size={width},{height}", f"--force-device-scale-factor={ratio}",
                   f"--screenshot={image}", html_path.resolve().as_uri()]
        done = subprocess.run(command, capture_output=True, text=True, timeout=120)
    if done.returncode != 0 or not image.exists():
        sys.exit(f"chromium could not draw {image.name}:\n{done.stderr[-2000:]}")


def write(chromium, folder, pid, page, rows, keep_html):
    layout, theme, (width, height), ratio, *_, jpeg, _ = page
    look = Look(page)
    draw = LAYOUTS[layout][0]
    body, css = draw(look, (width, height), rows, random.Random("browser-summary-" + pid))
    html_path = folder / (pid + ".html")
    html_path.write_text(document(look, (width, height), body, css), encoding="utf-8")
    image = folder / (pid + (".jpg" if jpeg else ".png"))
    image.unlink(missing_ok=True)
    shoot(chromium, html_path, image, page)
    if not keep_html:
        html_path.unlink()
    expected = {
        "image": image.name,
        "imageSize": {"width": width * ratio, "height": height * ratio},
        "style": f"{layout}-{theme}" + ("-jpeg" if jpeg else ""),
        "rows": [{"name": r["name"], "value": r["value"], "change": r["change"]} for r in rows],
        "codes": [r["code"] for r in rows],
        "labels": labels_of(body),
    }
    text = json.dumps(expected, ensure_ascii=False, indent=1) + "\n"
    (folder / (pid + ".expected.json")).write_text(text, encoding="utf-8")


def main():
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
    chromium = shutil.which("chromium")
    if not chromium:
        print("chromium is not installed: no browser-drawn pages")
        sys.exit(77)
    folder = Path(arguments[0])
    only = re.compile(arguments[1] if len(arguments) == 2 else "")
    folder.mkdir(parents=True, exist_ok=True)
    chosen = [p for p in pages() if only.search(p[0])]
    if not chosen:
        sys.exit("no page matches")
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for future in [pool.submit(write, chromium, folder, pid, page, rows, keep_html) for pid, page, rows in chosen]:
            future.result()
    print(f"{len(chosen)} pages, {sum(len(p[2]) for p in chosen)} holdings in {folder}")


if __name__ == "__main__":
    main()
