#!/usr/bin/env python3
"""Writes the demo backend's seed files of the customer-side domains (auth, catalog,
orders, reviews, order_requests, notifications, cms) into this folder.

Deterministic: run it again and the files come out the same. Passwords are stored as
salted SHA-256 hashes; the demo accounts and their passwords are listed in DEMO_ACCOUNTS.
"""
import hashlib
import json
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
rng = random.Random(8737)

DEMO_ACCOUNTS = [
    # id, role, phone, password, full name, preferred language
    ("u-customer", "customer", "+9647701000001", "demo-customer", "زينب علي", "ar"),
    ("u-merchant", "merchant", "+9647701000002", "demo-merchant", "أحمد الكربلائي", "ar"),
    ("u-company", "order_company", "+9647701000003", "demo-company", "شركة النجمة للتوصيل", "ar"),
    ("u-driver", "driver", "+9647701000004", "demo-driver", "Karwan Aziz", "ckb"),
    ("u-admin", "admin", "+9647701000005", "demo-admin", "Sara Admin", "en"),
]


def password_hash(password, salt):
    digest = hashlib.sha256(f"{salt}${password}".encode()).hexdigest()
    return f"sha256${salt}${digest}"


def iso(day, hour=10, minute=0):
    return f"2026-{11 + (day // 30):02d}-{1 + day % 30:02d}T{hour:02d}:{minute:02d}:00+03:00"


def write(name, document):
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as out:
        json.dump(document, out, ensure_ascii=False, indent=1)
        out.write("\n")


# ---------------------------------------------------------------- users

users = []
for uid, role, phone, password, name, lang in DEMO_ACCOUNTS:
    users.append({
        "id": uid, "full_name": name, "phone_number": phone,
        "email": f"{uid[2:]}@demo.kestova.test", "avatar": "", "role": role,
        "preferred_language": lang, "is_profile_completed": True, "is_active": True,
        "password_hash": password_hash(password, uid), "date_joined": iso(0),
    })

STORES = [
    # slug, ar, ku, en, kind, city
    ("baghdad-silk", "حرير بغداد", "ئاوریشمی بەغدا", "Baghdad Silk", "fabric", "Baghdad"),
    ("erbil-textiles", "منسوجات أربيل", "چنراوەکانی هەولێر", "Erbil Textiles", "fabric", "Erbil"),
    ("basra-cotton", "قطن البصرة", "لۆکەی بەسرە", "Basra Cotton", "fabric", "Basra"),
    ("najaf-linen", "كتان النجف", "کەتانی نەجەف", "Najaf Linen", "fabric", "Najaf"),
    ("mosul-balloon", "مكابس الموصل للبالون", "مەکینەی باڵۆنی موسڵ", "Mosul Balloon Presses", "balloon_press", "Mosul"),
    ("sulaymaniyah-press", "مكابس السليمانية", "مەکینەکانی سلێمانی", "Sulaymaniyah Presses", "balloon_press", "Sulaymaniyah"),
    ("karbala-prints", "طباعة كربلاء", "چاپی کەربەلا", "Karbala Prints", "balloon_press", "Karbala"),
    ("duhok-sponge", "إسفنج دهوك", "ئیسفەنجی دهۆک", "Duhok Sponge", "sponge", "Duhok"),
    ("kirkuk-foam", "فوم كركوك", "فۆمی کەرکووک", "Kirkuk Foam", "sponge", "Kirkuk"),
    ("rafidain-market", "سوق الرافدين", "بازاڕی ڕافیدەین", "Rafidain Market", "standard", "Baghdad"),
    ("tigris-home", "بيت دجلة", "ماڵی دیجلە", "Tigris Home", "standard", "Baghdad"),
    ("zagros-goods", "بضائع زاكروس", "کاڵاکانی زاگرۆس", "Zagros Goods", "standard", "Erbil"),
]
stores = []
for index, (slug, ar, ku, en, kind, city) in enumerate(STORES, start=1):
    sid = f"s-{index:02d}"
    if index == 1:
        owner = "u-merchant"
    else:
        owner = f"u-owner-{index:02d}"
        users.append({
            "id": owner, "full_name": f"{en} owner", "phone_number": f"+96477020000{index:02d}",
            "email": f"owner{index:02d}@demo.kestova.test", "avatar": "", "role": "merchant",
            "preferred_language": "ar", "is_profile_completed": True, "is_active": True,
            "password_hash": password_hash("demo-merchant", owner), "date_joined": iso(index),
        })
    stores.append({
        "id": sid, "slug": slug, "owner_id": owner, "kind": kind, "city": city,
        "store_name_ar": ar, "store_name_ku": ku, "store_name_en": en,
        "support_phone": f"+96477020000{index:02d}",
        "pickup_enabled": index % 3 != 0, "delivery_enabled": True, "can_add_product": True,
        "can_chat_with_customer": True, "can_sell_on_debt": index in (1, 4, 10),
        "description_ar": f"{ar}: بضائع مختارة بأسعار الجملة والمفرد في {city}.",
        "description_ku": f"{ku}: کاڵای هەڵبژێردراو بە نرخی کۆ و تاک لە {city}.",
        "description_en": f"{en}: selected goods at wholesale and retail prices in {city}.",
        "logo": f"/media/generated/stores/{slug}-logo.png",
        "banner": f"/media/generated/stores/{slug}-banner.png",
        "delivery_fee_minor": 3000 + 500 * (index % 4), "delivery_fee_usd_minor": 3, "is_active": True,
        "status": "approved", "is_verified": True, "created_at": iso(index),
    })

# a few more customers for reviews and other customers' orders
extra_customers = [("u-cust-2", "علي حسن", "+9647703000002"), ("u-cust-3", "Shilan Omar", "+9647503000003"),
                   ("u-cust-4", "Mustafa Kareem", "+9647803000004")]
# the customers of the demo store's own orders (merchant_orders.json)
extra_customers += [("u-buyer-101", "حسين كاظم", "+9647702003101"), ("u-buyer-102", "نور الهدى سامي", "+9647702003102"),
                    ("u-buyer-103", "Dilan Omar", "+9647502003103")]
for uid, name, phone in extra_customers:
    users.append({
        "id": uid, "full_name": name, "phone_number": phone, "email": "", "avatar": "",
        "role": "customer", "preferred_language": "ar", "is_profile_completed": True, "is_active": True,
        "password_hash": password_hash("demo-customer", uid), "date_joined": iso(3),
    })

# Every driver and delivery company of logistics*.json signs in: drivers with demo-driver,
# companies with demo-company (the demo driver and company are in DEMO_ACCOUNTS).
LOGISTICS_ACCOUNTS = [
    # id, role, phone, password, full name, preferred language
    ("u-driver-2", "driver", "+9647705000021", "demo-driver", "حيدر جاسم", "ar"),
    ("u-driver-3", "driver", "+9647705000022", "demo-driver", "مصطفى ناظم", "ar"),
    ("u-driver-4", "driver", "+9647705000023", "demo-driver", "عباس كريم", "ar"),
    ("u-driver-5", "driver", "+9647505000024", "demo-driver", "Dilan Sherko", "ckb"),
    ("u-driver-6", "driver", "+9647705000026", "demo-driver", "سيف علي", "ar"),
    ("u-driver-7", "driver", "+9647705000027", "demo-driver", "ماجد عادل", "ar"),
    ("u-company-2", "order_company", "+9647504000010", "demo-company", "Hawler Express", "ckb"),
]
for uid, role, phone, password, name, lang in LOGISTICS_ACCOUNTS:
    users.append({
        "id": uid, "full_name": name, "phone_number": phone, "email": "", "avatar": "", "role": role,
        "preferred_language": lang, "is_profile_completed": True, "is_active": True,
        "password_hash": password_hash(password, uid), "date_joined": iso(9),
    })

addresses = [
    {"id": "a-1", "user_id": "u-customer", "label": "المنزل", "city": "Baghdad", "district": "الكرادة",
     "street": "شارع 62", "building": "دار 14", "landmark": "قرب جامع الكرادة", "latitude": 33.3003,
     "longitude": 44.4255, "is_default": True, "delivery_notes": "الاتصال قبل الوصول"},
    {"id": "a-2", "user_id": "u-customer", "label": "العمل", "city": "Baghdad", "district": "المنصور",
     "street": "شارع 14 رمضان", "building": "عمارة 3، الطابق 2", "landmark": "مقابل مطعم الساعة",
     "latitude": 33.3152, "longitude": 44.3469, "is_default": False, "delivery_notes": ""},
]

write("auth.json", {"version": 1, "users": users, "addresses": addresses, "driver_applications": []})

# ---------------------------------------------------------------- catalog

CATEGORIES = [
    ("fabrics", "أقمشة", "قوماش", "Fabrics"),
    ("balloon-presses", "مكابس البالون", "مەکینەی باڵۆن", "Balloon presses"),
    ("sponges", "إسفنج", "ئیسفەنج", "Sponges"),
    ("home", "المنزل", "ماڵ", "Home"),
    ("kitchen", "المطبخ", "چێشتخانە", "Kitchen"),
    ("sewing", "الخياطة", "دورمان", "Sewing supplies"),
    ("cleaning", "التنظيف", "پاککردنەوە", "Cleaning"),
    ("party", "الحفلات", "ئاهەنگ", "Party"),
]
categories = []
for index, (slug, ar, ku, en) in enumerate(CATEGORIES, start=1):
    categories.append({"id": f"c-{index}", "parent_id": None, "slug": slug, "name_ar": ar, "name_ku": ku,
                       "name_en": en, "sort_order": index, "is_active": True})

COLORS = [("أحمر", "سوور", "Red", "#C0392B"), ("أزرق", "شین", "Blue", "#2E86C1"),
          ("أخضر", "سەوز", "Green", "#27AE60"), ("ذهبي", "زێڕین", "Gold", "#D4AC0D"),
          ("أسود", "ڕەش", "Black", "#1C1C1C"), ("أبيض", "سپی", "White", "#F4F6F7"),
          ("بنفسجي", "مۆر", "Purple", "#7D3C98"), ("بيج", "بێژ", "Beige", "#D7C49E")]
FABRICS = [("حرير", "ئاوریشم", "Silk"), ("قطن", "لۆکە", "Cotton"), ("كتان", "کەتان", "Linen"),
           ("شيفون", "شیفۆن", "Chiffon"), ("مخمل", "مەخمەڵ", "Velvet"), ("ساتان", "ساتان", "Satin")]
PRESSES = [("مكبس بالون يدوي", "مەکینەی باڵۆنی دەستی", "Manual balloon press"),
           ("مكبس بالون كهربائي", "مەکینەی باڵۆنی کارەبایی", "Electric balloon press"),
           ("قالب طباعة بالون", "قاڵبی چاپی باڵۆن", "Balloon print mould"),
           ("مكبس حراري", "مەکینەی گەرمی", "Heat press")]
SPONGES = [("إسفنج فرش", "ئیسفەنجی دۆشەک", "Mattress sponge"), ("إسفنج كنب", "ئیسفەنجی قەنەفە", "Sofa sponge"),
           ("إسفنج تغليف", "ئیسفەنجی پێچان", "Packing sponge")]
GOODS = [("طقم أواني", "سێتی قاپ", "Cookware set", "kitchen"), ("مكنسة", "گسک", "Broom", "cleaning"),
         ("مقص خياطة", "مقەستی دورمان", "Sewing scissors", "sewing"), ("بكرة خيط", "بەکرەی دەزوو", "Thread spool", "sewing"),
         ("سجادة صغيرة", "فەرشی بچووک", "Small rug", "home"), ("مصباح طاولة", "چرای مێز", "Table lamp", "home"),
         ("بالونات ملونة", "باڵۆنی ڕەنگاوڕەنگ", "Coloured balloons", "party"), ("منظف متعدد", "پاککەرەوەی گشتی", "All-purpose cleaner", "cleaning"),
         ("ترمس شاي", "تێرمۆسی چا", "Tea flask", "kitchen"), ("وسادة", "سەرین", "Cushion", "home")]

stores_by_kind = {}
for store in stores:
    stores_by_kind.setdefault(store["kind"], []).append(store)

products = []


def add_product(store, category_slug, kind, ar, ku, en, base, variants, details):
    number = len(products) + 1
    pid = f"p-{number:03d}"
    slug = f"{en.lower().replace(' ', '-')}-{number:03d}"
    discount = rng.choice([0, 0, 0, 5, 10, 15])
    current = base - base * discount // 100
    current -= current % 250
    category = next(c for c in categories if c["slug"] == category_slug)
    images = [{"id": f"{pid}-img-{i}", "image": f"/media/generated/products/{slug}-{i}.png",
               "alt_text": en, "sort_order": i - 1} for i in range(1, 4)]
    product = {
        "id": pid, "slug": slug, "title_ar": ar, "title_ku": ku, "title_en": en,
        "description_ar": f"{ar} من {store['store_name_ar']}، جودة عالية وتوصيل سريع.",
        "description_ku": f"{ku} لە {store['store_name_ku']}، کوالیتی بەرز و گەیاندنی خێرا.",
        "description_en": f"{en} from {store['store_name_en']}: good quality, quick delivery.",
        "base_price_minor": base, "current_price_minor": current, "currency": "IQD",
        "cover_image": images[0]["image"], "promo_video": "", "images": images,
        "is_featured": number % 7 == 1, "rating_avg": 0, "rating_count": 0,
        "merchant_id": store["id"], "category_id": category["id"], "product_type": kind,
        "variants": variants, "is_active": True, "status": "approved", "sold_count": rng.randint(0, 400),
        "created_at": iso(number % 40, 9 + number % 10),
    }
    product.update(details)
    products.append(product)
    return product


def variant(pid_hint, index, summary, price, stock):
    return {"id": f"v-{len(products) + 1:03d}-{index}", "barcode": f"6291{len(products) + 1:04d}{index:03d}",
            "option_summary": summary, "price_minor": price, "sale_price_minor": 0,
            "wholesale_price_minor": price - price // 10, "wholesale_min_quantity": 10,
            "unit_count": 1, "is_active": True, "stock_on_hand": stock, "is_in_stock": stock > 0}


collections = {
    "fabric": [{"id": "col-1", "name": "Spring 2026"}, {"id": "col-2", "name": "Classic"}],
    "balloon_press": [{"id": "col-3", "name": "Party line"}, {"id": "col-4", "name": "Pro line"}],
}

# 40 fabrics
for i in range(40):
    store = stores_by_kind["fabric"][i % 4]
    fabric = FABRICS[i % len(FABRICS)]
    color = COLORS[(i * 3) % len(COLORS)]
    base = 8000 + 1000 * (i % 9)
    variants = [variant("", 1, f"{color[2]} / 1 m", base, rng.randint(0, 120)),
                variant("", 2, f"{color[2]} / 5 m", base * 5 - 2000, rng.randint(5, 60)),
                variant("", 3, f"{color[2]} / roll 30 m", base * 28, rng.randint(0, 8))]
    add_product(store, "fabrics", "fabric", f"{fabric[0]} {color[0]}", f"{fabric[1]} {color[1]}",
                f"{color[2]} {fabric[2]}", base, variants,
                {"fabric_details": {"color_code": color[3], "collection": collections["fabric"][i % 2]}})
# 20 balloon presses
for i in range(20):
    store = stores_by_kind["balloon_press"][i % 3]
    press = PRESSES[i % len(PRESSES)]
    base = 150000 + 25000 * (i % 8)
    variants = [variant("", 1, "Standard", base, rng.randint(0, 12)),
                variant("", 2, "With 3 moulds", base + 40000, rng.randint(0, 6))]
    add_product(store, "balloon-presses", "balloon_press", f"{press[0]} {i + 1}", f"{press[1]} {i + 1}",
                f"{press[2]} {i + 1}", base, variants,
                {"balloon_press_details": {"pattern_code": f"BP-{100 + i}", "collection": collections["balloon_press"][i % 2]},
                 "is_made_to_order": i % 3 == 0})
# 15 sponges
for i in range(15):
    store = stores_by_kind["sponge"][i % 2]
    sponge = SPONGES[i % len(SPONGES)]
    grade = ["A", "B", "Super"][i % 3]
    length = [180, 190, 200][i % 3]
    base = 25000 + 5000 * (i % 6)
    variants = [variant("", 1, f"{length} cm / 10 cm", base, rng.randint(0, 40)),
                variant("", 2, f"{length} cm / 20 cm", base * 2 - 3000, rng.randint(0, 20))]
    add_product(store, "sponges", "sponge", f"{sponge[0]} درجة {grade}", f"{sponge[1]} پلە {grade}",
                f"{sponge[2]} grade {grade}", base, variants,
                {"sponge_details": {"default_length_cm": length, "grade": grade}, "is_made_to_order": i % 2 == 0})
# 25 ordinary goods
for i in range(25):
    store = stores_by_kind["standard"][i % 3]
    good = GOODS[i % len(GOODS)]
    base = 3000 + 1500 * (i % 12)
    variants = [variant("", 1, "Single", base, rng.randint(0, 200)),
                variant("", 2, "Pack of 6", base * 6 - base // 2, rng.randint(0, 30))]
    add_product(store, good[3], "standard", f"{good[0]} {i // len(GOODS) + 1}", f"{good[1]} {i // len(GOODS) + 1}",
                f"{good[2]} {i // len(GOODS) + 1}", base, variants, {})

for product in products:
    product["in_stock"] = any(v["is_in_stock"] for v in product["variants"])

ads = []
for index, store in enumerate(stores[:6], start=1):
    ads.append({
        "id": f"ad-{index}", "merchant_id": store["id"], "merchant_name": store["store_name_ar"],
        "merchant_slug": store["slug"], "duration": ["weekly", "monthly", "weekly"][index % 3],
        "title": ["تخفيضات الشتاء", "Winter sale", "وصل حديثاً", "New arrivals", "عرض الجملة", "Wholesale offer"][index - 1],
        "body": ["خصم حتى 20٪ على الأقمشة", "Up to 20% off selected goods", "تشكيلة جديدة كل أسبوع",
                 "A new range every week", "أسعار خاصة للكميات", "Special prices for bulk orders"][index - 1],
        "image": f"/media/generated/ads/ad-{index}.png", "fee_minor": 25000 * index,
        # the first four run, the fifth waits for review, the sixth was turned down
        "status": ["approved", "pending", "rejected"][(index > 4) + (index > 5)],
        "approval_status": ["approved", "pending", "rejected"][(index > 4) + (index > 5)],
        "review_notes": "الصورة لا تطابق المنتج المعروض" if index == 6 else "", "is_active": index <= 4, "is_currently_active": index <= 4,
        "starts_at": iso(30), "ends_at": iso(59), "created_at": iso(28),
    })

coupons = [
    {"id": "cp-1", "code": "WELCOME10", "discount_type": "percentage", "amount_minor": 0, "percentage_bps": 1000,
     "min_order_minor": 20000, "is_active": True, "is_currently_active": True, "created_at": iso(1)},
    {"id": "cp-2", "code": "KESTOVA5000", "discount_type": "fixed", "amount_minor": 5000, "percentage_bps": 0,
     "min_order_minor": 50000, "is_active": True, "is_currently_active": True, "created_at": iso(2)},
    {"id": "cp-3", "code": "OLD2025", "discount_type": "fixed", "amount_minor": 10000, "percentage_bps": 0,
     "min_order_minor": 0, "is_active": False, "is_currently_active": False, "created_at": iso(0)},
]

zones = [
    {"id": "z-1", "city": "Baghdad", "district": "الكرادة", "base_fee_minor": 3000, "fee_per_distance_minor": 250, "estimated_days": 1, "is_active": True},
    {"id": "z-2", "city": "Baghdad", "district": "المنصور", "base_fee_minor": 3000, "fee_per_distance_minor": 250, "estimated_days": 1, "is_active": True},
    {"id": "z-3", "city": "Erbil", "district": "Ankawa", "base_fee_minor": 5000, "fee_per_distance_minor": 300, "estimated_days": 2, "is_active": True},
    {"id": "z-4", "city": "Basra", "district": "العشار", "base_fee_minor": 6000, "fee_per_distance_minor": 300, "estimated_days": 3, "is_active": True},
    {"id": "z-5", "city": "Sulaymaniyah", "district": "Salim Street", "base_fee_minor": 5000, "fee_per_distance_minor": 300, "estimated_days": 2, "is_active": False},
]

# ---------------------------------------------------------------- reviews

COMMENTS = ["ممتاز وجودة عالية", "Very good, arrived quickly", "زۆر باشە", "السعر مناسب", "Colour as in the photo",
            "التوصيل تأخر قليلاً", "Will buy again"]
reviews = []
reviewers = [("u-cust-2", "علي حسن"), ("u-cust-3", "Shilan Omar"), ("u-cust-4", "Mustafa Kareem")]
for product in products[::3]:
    for k in range(1 + int(product["id"][2:]) % 3):
        uid, name = reviewers[k % 3]
        rating = [5, 4, 5, 3, 4][(int(product["id"][2:]) + k) % 5]
        reviews.append({"id": f"r-{len(reviews) + 1}", "product_id": product["id"], "user_id": uid,
                        "customer_name": name, "rating": rating,
                        "comment": COMMENTS[(len(reviews)) % len(COMMENTS)], "order_item_id": "",
                        "created_at": iso(20 + k)})
for product in products:
    mine = [r["rating"] for r in reviews if r["product_id"] == product["id"]]
    product["rating_count"] = len(mine)
    product["rating_avg"] = round(sum(mine) / len(mine), 2) if mine else 0

# The demo store's first product has a promotional video (a stand-in page of the demo
# backend), and one of its silks is priced in dollars.
products[0]["promo_video"] = f"/media/demo-videos/{products[0]['slug']}/"
italian = {
    "id": "p-101", "slug": "italian-silk-101", "title_ar": "حرير إيطالي", "title_ku": "ئاوریشمی ئیتاڵی",
    "title_en": "Italian Silk",
    "description_ar": "حرير إيطالي مستورد من حرير بغداد، يُباع بالدولار.",
    "description_ku": "ئاوریشمی ئیتاڵی هاوردە لە ئاوریشمی بەغدا، بە دۆلار دەفرۆشرێت.",
    "description_en": "Imported Italian silk from Baghdad Silk, sold in dollars.",
    "base_price_minor": 32, "current_price_minor": 32, "currency": "USD",
    "cover_image": "/media/generated/products/italian-silk-101-1.png", "promo_video": "",
    "images": [{"id": f"p-101-img-{i}", "image": f"/media/generated/products/italian-silk-101-{i}.png",
                "alt_text": "Italian Silk", "sort_order": i - 1} for i in range(1, 4)],
    "is_featured": True, "rating_avg": 0, "rating_count": 0, "merchant_id": "s-01", "category_id": "c-1",
    "product_type": "fabric",
    "variants": [{"id": "v-101-1", "barcode": "62910101001", "option_summary": "Ivory / 1 m", "price_minor": 32,
                  "sale_price_minor": 0, "wholesale_price_minor": 29, "wholesale_min_quantity": 10, "unit_count": 1,
                  "is_active": True, "stock_on_hand": 40, "is_in_stock": True},
                 {"id": "v-101-2", "barcode": "62910101002", "option_summary": "Ivory / 5 m", "price_minor": 150,
                  "sale_price_minor": 0, "wholesale_price_minor": 135, "wholesale_min_quantity": 10, "unit_count": 1,
                  "is_active": True, "stock_on_hand": 12, "is_in_stock": True}],
    "is_active": True, "status": "approved", "sold_count": 3, "created_at": iso(44, 11),
    "fabric_details": {"color_code": "#F2E8D5", "collection": {"id": "col-1", "name": "Spring 2026"}},
    "in_stock": True,
}
products.append(italian)
write("catalog.json", {"version": 1, "stores": stores, "categories": categories, "products": products,
                       "ads": ads, "coupons": coupons, "zones": zones})
write("reviews.json", {"version": 1, "reviews": reviews})

# ---------------------------------------------------------------- orders

LADDER = ["placed", "confirmed", "ready_for_pickup", "out_for_delivery", "handover_pending", "delivered", "completed"]
DELIVERY = {"placed": "pending", "confirmed": "processing", "ready_for_pickup": "processing",
            "out_for_delivery": "in_transit", "handover_pending": "handover_pending", "delivered": "delivered",
            "completed": "delivered", "canceled": "pending"}
ACTORS = {"placed": "customer", "confirmed": "merchant", "ready_for_pickup": "merchant", "out_for_delivery": "driver",
          "handover_pending": "driver", "delivered": "driver", "completed": "system", "canceled": "customer"}

orders = []


def make_order(number, customer, store, status, day, pay="cash_on_delivery"):
    customer_user = next(u for u in users if u["id"] == customer)
    chosen = [p for p in products if p["merchant_id"] == store["id"]][number % 3: number % 3 + 2]
    items = []
    for k, product in enumerate(chosen):
        v = product["variants"][0]
        qty = 1 + (number + k) % 3
        items.append({"id": f"oi-{number}-{k + 1}", "product_id": product["id"], "product_slug": product["slug"],
                      "title_snapshot": product["title_ar"],
                      "variant_snapshot": {"id": v["id"], "option_summary": v["option_summary"]},
                      "product_snapshot": {"id": product["id"], "slug": product["slug"], "title_en": product["title_en"],
                                           "cover_image": product["cover_image"]},
                      "unit_price_minor": v["price_minor"], "quantity": qty, "line_total_minor": v["price_minor"] * qty,
                      "can_review": status in ("delivered", "completed"), "review_id": "", "review_rating": None,
                      "review_comment": ""})
    subtotal = sum(i["line_total_minor"] for i in items)
    fee = store["delivery_fee_minor"]
    steps = LADDER[: LADDER.index(status) + 1] if status != "canceled" else ["placed", "canceled"]
    events = []
    for k, step in enumerate(steps):
        events.append({"from_status": steps[k - 1] if k else "", "to_status": step, "actor_name": ACTORS[step],
                       "note": "", "created_at": iso(day, 9 + k, 5 * k)})
    oid = f"o-{number:03d}"
    order = {
        "id": oid, "order_group_id": f"g-{number:03d}", "customer_id": customer, "merchant_id": store["id"],
        "merchant_slug": store["slug"], "merchant_name": store["store_name_ar"], "merchant_logo": store["logo"],
        "customer_name": customer_user["full_name"], "customer_phone_number": customer_user["phone_number"],
        "status": status, "payment_status": "paid" if status in ("delivered", "completed") else "pending",
        "delivery_status": DELIVERY[status], "subtotal_minor": subtotal, "discount_minor": 0,
        "delivery_fee_minor": fee, "grand_total_minor": subtotal + fee, "currency": "IQD",
        "payment_method": pay, "delivery_method": "platform_delivery" if number % 2 else "merchant_delivery",
        "notes": "", "delivery_address_snapshot": {k: v for k, v in addresses[0].items() if k not in ("id", "user_id", "is_default")},
        "items": items, "status_events": events, "refund_requests": [], "cash_collection": None,
        "shipment": None, "driver_rating": None, "placed_at": iso(day, 9), "confirmed_at": iso(day, 10, 5) if len(steps) > 1 and steps[1] == "confirmed" else None,
        "delivered_at": iso(day, 14) if status in ("delivered", "completed") else None,
        "canceled_at": iso(day, 10, 5) if status == "canceled" else None, "created_at": iso(day, 9),
        "updated_at": iso(day, 9 + len(steps)),
    }
    if status in ("out_for_delivery", "handover_pending", "delivered", "completed"):
        order["shipment"] = {"id": f"sh-{number:03d}", "current_status": {"out_for_delivery": "out_for_delivery",
                             "handover_pending": "delivered", "delivered": "delivered", "completed": "delivered"}[status],
                             "tracking_code": f"KST-{number:05d}", "driver_fee_minor": 2500, "order_company_name": "شركة النجمة للتوصيل",
                             "driver_id": "u-driver", "driver_name": "Karwan Aziz", "driver_rating_avg": 4.6, "driver_rating_count": 23}
    if status in ("handover_pending", "delivered", "completed") and pay == "cash_on_delivery":
        order["cash_collection"] = {"status": {"handover_pending": "awaiting_confirmations", "delivered": "customer_confirmed",
                                               "completed": "completed"}[status], "admin_note": "",
                                    "customer_received_confirmed_at": iso(day, 15) if status != "handover_pending" else None}
    if status == "completed":
        order["driver_rating"] = {"rating": 5, "comment": "سائق محترم"}
    orders.append(order)
    return order


number = 1
for status in LADDER + ["canceled"]:
    make_order(number, "u-customer", stores[0], status, 30 + number)
    number += 1
for k, status in enumerate(["placed", "confirmed", "delivered", "completed", "canceled", "out_for_delivery"]):
    make_order(number, ["u-cust-2", "u-cust-3", "u-cust-4"][k % 3], stores[1 + k % 11], status, 20 + k, "cash_on_delivery")
    number += 1
make_order(number, "u-customer", stores[4], "placed", 45, "fib")
number += 1
make_order(number, "u-cust-2", stores[0], "placed", 46)
number += 1
# one delivered order with a refund request in progress
refunded = make_order(number, "u-customer", stores[2], "completed", 25)
refunded["refund_requests"] = [{"id": "rf-1", "order_id": refunded["id"], "order_item_id": refunded["items"][0]["id"],
                                "customer_name": "زينب علي", "customer_phone_number": "+9647701000001",
                                "item_title": refunded["items"][0]["title_snapshot"], "reason": "damaged",
                                "details": "القماش وصل ممزقاً من الطرف", "status": "requested",
                                "refund_amount_minor": refunded["items"][0]["line_total_minor"], "created_at": iso(27)}]

write("orders.json", {"version": 1, "orders": orders, "payments": []})

# ---------------------------------------------------------------- order requests, notifications, cms

made_to_order = [p for p in products if p.get("is_made_to_order")]
order_requests = [
    {"id": "oq-1", "user_id": "u-customer", "product_id": made_to_order[0]["id"], "merchant_id": made_to_order[0]["merchant_id"],
     "size": "", "length": "", "quantity": 2, "pattern": "BP-100", "color": "أحمر", "grade": "", "notes": "للحفلات المدرسية",
     "status": "responded", "response_notes": "السعر 310000 دينار للقطعتين، التسليم خلال أسبوع", "customer_name": "زينب علي",
     "customer_phone": "+9647701000001", "created_at": iso(33)},
    {"id": "oq-2", "user_id": "u-customer", "product_id": [p for p in made_to_order if p["product_type"] == "sponge"][0]["id"],
     "merchant_id": [p for p in made_to_order if p["product_type"] == "sponge"][0]["merchant_id"],
     "size": "160x200", "length": "200", "quantity": 1, "pattern": "", "color": "", "grade": "Super", "notes": "",
     "status": "pending", "response_notes": "", "customer_name": "زينب علي", "customer_phone": "+9647701000001",
     "created_at": iso(40)},
    # oq-3 and oq-4 are the demo store's (merchant_store.json)
    {"id": "oq-5", "user_id": "u-customer", "product_id": made_to_order[1]["id"], "merchant_id": made_to_order[1]["merchant_id"],
     "size": "60cm", "length": "", "quantity": 5, "pattern": "BP-103", "color": "ذهبي", "grade": "", "notes": "نحتاجها قبل العيد",
     "status": "closed", "response_notes": "نعتذر، هذا القالب متوقف حالياً", "customer_name": "زينب علي",
     "customer_phone": "+9647701000001", "created_at": iso(19)},
]
write("order_requests.json", {"version": 1, "order_requests": order_requests})

# One or more notifications of every kind the app names, each read by the party it is
# for and pointing at a record of the seed (customer_inbox.json holds four more).
demo_slug = [p for p in products if p["merchant_id"] == "s-01"][0]["slug"]
NOTIFICATIONS = [
    # user, kind, title, body, payload
    ("u-customer", "order_status_changed", "تم تأكيد طلبك", "أكد المتجر طلبك o-002", {"order_id": "o-002", "status": "confirmed"}),
    ("u-customer", "order_status_changed", "طلبك في الطريق", "السائق في الطريق إليك", {"order_id": "o-004", "status": "out_for_delivery"}),
    ("u-customer", "broadcast", "تخفيضات الشتاء", "خصم 10٪ بالرمز WELCOME10", {}),
    ("u-customer", "quote_answered", "رد على طلب التسعير", "رد المتجر على طلبك", {"order_request_id": "oq-1"}),
    ("u-merchant", "new_cod_order", "طلب جديد", "وصل طلب جديد o-001", {"order_id": "o-001"}),
    ("u-customer", "order_created", "تم استلام طلبك", "استلمنا طلبك o-001", {"order_id": "o-001"}),
    ("u-customer", "order_canceled", "أُلغي طلبك", "أُلغي الطلب o-008", {"order_id": "o-008"}),
    ("u-customer", "shipment_status_changed", "تحديث الشحنة", "تغيرت حالة شحنة الطلب o-004", {"order_id": "o-004", "shipment_id": "sh-004"}),
    ("u-customer", "cod_merchant_confirmed_cash", "أكد المتجر استلام المبلغ", "الطلب o-007", {"order_id": "o-007"}),
    ("u-customer", "cod_completed", "اكتمل طلبك", "الطلب o-007", {"order_id": "o-007"}),
    ("u-customer", "payment_verified", "تم استلام الدفع", "الطلب o-015", {"order_id": "o-015"}),
    ("u-customer", "refund_approved", "قُبل طلب الإرجاع", "الطلب o-017", {"order_id": "o-017"}),
    ("u-customer", "refund_rejected", "رُفض طلب الإرجاع", "الطلب o-017", {"order_id": "o-017"}),
    ("u-customer", "ticket_answered", "رد فريق الدعم", "وصل رد على تذكرتك", {"ticket_id": "t-1"}),
    ("u-merchant", "new_debt_order", "طلب آجل جديد", "الطلب o-203", {"order_id": "o-203"}),
    ("u-merchant", "merchant_order_status_updated", "تحديث طلب", "الطلب o-003", {"order_id": "o-003", "status": "ready_for_pickup"}),
    ("u-merchant", "merchant_shipment_status_changed", "تحديث الشحنة", "الطلب o-004", {"order_id": "o-004", "shipment_id": "sh-004"}),
    ("u-merchant", "cod_customer_confirmed", "أكد الزبون الاستلام", "الطلب o-201", {"order_id": "o-201"}),
    ("u-merchant", "merchant_order_canceled", "أُلغي طلب", "الطلب o-008", {"order_id": "o-008"}),
    ("u-merchant", "refund_requested", "طلب إرجاع", "الطلب o-202", {"order_id": "o-202"}),
    ("u-merchant", "merchant_refund_processed", "تم تنفيذ الإرجاع", "الطلب o-202", {"order_id": "o-202"}),
    ("u-merchant", "quote_requested", "طلب تسعير جديد", "طلب زبون تسعيراً", {"order_request_id": "oq-3"}),
    ("u-merchant", "payout_decided", "تحديث طلب السحب", "دُفع طلب السحب po-2", {"payout_id": "po-2", "status": "paid"}),
    ("u-merchant", "merchant_review_decided", "تمت مراجعة المتجر", "وافقت الإدارة على متجرك", {"merchant_id": "s-01", "status": "approved"}),
    ("u-merchant", "kyc_review_decided", "تمت مراجعة الهوية", "وافقت الإدارة على وثائقك", {"merchant_id": "s-01", "status": "approved"}),
    ("u-merchant", "product_created", "منتج جديد", "أُضيف منتج", {"product_slug": demo_slug}),
    ("u-merchant", "product_updated", "تحديث منتج", "عُدّل منتج", {"product_slug": demo_slug}),
    ("u-merchant", "product_published", "نُشر المنتج", "نُشر منتج", {"product_slug": demo_slug}),
    ("u-merchant", "product_rejected", "رُفض المنتج", "رُفض منتج", {"product_slug": demo_slug}),
    ("u-merchant", "product_unpublished", "أُخفي المنتج", "أُخفي منتج", {"product_slug": demo_slug}),
    ("u-merchant", "product_suspended", "أُوقف المنتج", "أُوقف منتج", {"product_slug": demo_slug}),
    ("u-merchant", "product_variant_updated", "تحديث خيار", "عُدّل خيار منتج", {"product_slug": demo_slug}),
    ("u-merchant", "product_low_stock", "مخزون قليل", "مخزون قليل", {"product_slug": demo_slug}),
    ("u-merchant", "product_out_of_stock", "نفد المخزون", "نفد المخزون", {"product_slug": demo_slug}),
    ("u-merchant", "product_media_uploaded", "صور جديدة", "رُفعت صور", {"product_slug": demo_slug}),
    ("u-owner-05", "merchant_order_pending_payment", "طلب بانتظار الدفع", "الطلب o-015", {"order_id": "o-015"}),
    ("u-owner-05", "merchant_order_paid", "طلب مدفوع", "الطلب o-012", {"order_id": "o-012"}),
    ("u-driver", "driver_shipment_assigned", "شحنة جديدة", "الطلب o-002", {"order_id": "o-002", "shipment_id": "sh-002"}),
    ("u-driver", "driver_shipment_status_changed", "تحديث الشحنة", "الطلب o-003", {"order_id": "o-003", "shipment_id": "sh-003"}),
    ("u-driver", "driver_order_canceled", "أُلغي الطلب", "الطلب o-013", {"order_id": "o-013", "shipment_id": "sh-013"}),
    ("u-cust-2", "driver_application_decided", "تمت مراجعة طلب الانضمام", "رُفض طلبك", {"application_id": "da-3", "status": "rejected"}),
    ("u-admin", "admin_refund_requested", "طلب إرجاع", "الطلب o-202", {"order_id": "o-202"}),
    ("u-admin", "admin_refund_ready_to_process", "إرجاع جاهز للتنفيذ", "الطلب o-017", {"order_id": "o-017"}),
    ("u-admin", "admin_product_pending_review", "منتج بانتظار المراجعة", "", {"product_slug": demo_slug}),
    ("u-admin", "admin_product_update_review_required", "تعديل بانتظار المراجعة", "", {"product_slug": demo_slug}),
    ("u-admin", "admin_product_media_review_required", "صور بانتظار المراجعة", "", {"product_slug": demo_slug}),
    ("u-admin", "admin_new_merchant_application", "متجر جديد", "Halabja Crafts", {"merchant_id": "s-13"}),
    ("u-admin", "admin_new_driver_application", "طلب سائق جديد", "", {"application_id": "da-2"}),
]
notifications = []
for k, (user, kind, title, body, payload) in enumerate(NOTIFICATIONS):
    number = k + 1 if k < 5 else k + 5  # n-6..n-9 are in customer_inbox.json
    notifications.append({"id": f"n-{number}", "user_id": user, "notification_type": kind, "title": title,
                          "body": body, "payload": payload, "is_read": k >= 2 and k != 4,
                          "created_at": iso(26 + k % 20, 9 + k % 10), "read_at": iso(27 + k % 20) if k >= 2 and k != 4 else None})
write("notifications.json", {"version": 1, "notifications": notifications})

write("cms.json", {"version": 1, "cms_settings": {
    "banner_title": "أهلاً بك في كستوفا", "banner_body": "أقمشة، مكابس بالون، إسفنج وكل ما يحتاجه بيتك، والدفع عند الاستلام",
    "banner_tag": "جديد", "announcement": "التوصيل مجاني للطلبات فوق 100000 دينار داخل بغداد",
    "is_announcement_enabled": True}})
print(len(users), "users,", len(stores), "stores,", len(products), "products,", len(orders), "orders")
