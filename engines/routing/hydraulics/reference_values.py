#!/usr/bin/env python3
"""Expected values of the hydraulics tests, computed from the formulas.

An independent second reckoning of the conduit scheme, the closed-section
geometry and the open-channel numerics, in double precision, written from the
formulas and not from the C++ code. The tests paste its output and compare the
single-precision library to it within 1e-4 relative.

    python3 reference_values.py          # prints every case

For the conduit cases it also prints which branches of the scheme each case
went through, so that the tests can show every branch is reached.
"""
import math

EXP = 0.66            # Strickler exponent of the engine, not 2/3
QUARTER_PI = 0.7853975
WEIR = 13.29


# -- circle -------------------------------------------------------------------
def circ_theta(y):
    u = 1.0 - 2.0 * y
    return 2.0 * (1.5708 - math.atan(u / math.sqrt(1.0 - u * u)))


def circ_rh(d, th):
    return d * (th - math.sin(th)) / (4.0 * th)


def circ_area(d, th):
    return d * d * (th - math.sin(th)) / 8.0


def qps_of(d, k, i):
    return QUARTER_PI * d * d * k * (0.25 * d) ** EXP * math.sqrt(i)


def mkpar(dw, ls, i, k, qw, qin1, qmax):
    s = k * math.sqrt(i)
    qref = 0.95 * qw if qin1 > qw else qin1 + 0.8 * (min(qw, qmax) - qin1)
    a_prev = q_prev = a = q = 0.0
    for j in range(2, 11):
        y = (j - 1) * 0.11111111 - 0.01
        th = circ_theta(y)
        a_prev, q_prev = a, q
        a = circ_area(dw, th)
        q = s * circ_rh(dw, th) ** EXP * a
        if q >= qref:
            break
    c = (q - q_prev) / (a - a_prev)
    km = ls / c / 60.0
    x = 0.5 * (1.0 - qref / (c * ls * dw * i))
    return max(x, 0.0), km


def coefs(x, km, dt):
    den = 2 * km * (1 - x) + dt
    return (dt - 2 * km * x) / den, (dt + 2 * km * x) / den, (2 * km * (1 - x) - dt) / den


def cond_prop(qin, dt, d, length, i, k, h, s, option=1, restart=None, save_point=0):
    qin = list(qin)
    npt = len(qin)
    branches = set()
    i = max(i, 0.0005)
    qps = qps_of(d, k, i)
    qw, dw, dreq = qps, d, d
    h = max(h, d + 0.5)
    n = int(length / 300.0)
    ls = length if n == 0 else length / n
    n = max(n, 1)
    vloss_total = 0.0
    saved = []
    per_sub = []
    qout = [0.0] * npt
    for sub in range(n):
        qmax = max(qin)
        if sub == 0 and option > 1 and qmax > qps:
            dreq = (qmax / (0.3145 * k * math.sqrt(i))) ** 0.375
            dw, qw = dreq, qmax
        x, km = mkpar(dw, ls, i, k, qw, qin[0], qmax)
        c0, c1, c2 = coefs(x, km, dt)
        sres = max(1.0, 0.78 * dw * dw, s)
        hreq = (qw / (2.08653 * dw * dw)) ** 2 + ls * i
        t = math.sqrt(hreq) / 1.414

        def law(z):
            if z - d >= 0.5:
                return qw * (1 + math.sqrt((z - d) / hreq))
            return qw * (1 + (z - d) / t)

        # The content of the sub-reach: Muskingum storage with the outflow at
        # most qw, plus the reservoir Sres (z - d) above the crown. State: the
        # excess e over the full pipe's content at the present inflow.
        tf = max(60 * km * (1 - x), 1e-3)

        def full(inflow):
            return 60 * km * (x * inflow + (1 - x) * qw)

        def flows(e):
            """outflow, spill and the slope of their sum against e"""
            if e <= 0:
                return qw + e / tf, 0.0, 1 / tf
            a = e / sres
            if a >= 0.5:
                out, sl = qw * (1 + math.sqrt(a / hreq)), qw / (2 * math.sqrt(a / hreq) * hreq) / sres
            else:
                out, sl = qw * (1 + a / t), qw / t / sres
            over = 0.0
            if d + a > h:
                over = WEIR * (d + a - h) ** 1.5
                sl += 1.5 * WEIR * math.sqrt(d + a - h) / sres
            return out, over, sl

        def root(rhs, hs):
            """e + hs (out + spill) = rhs, by bisection"""
            e = (rhs - hs * qw) / (1 + hs / tf)
            if e <= 0:
                return e
            lo, hi = 0.0, rhs
            for _ in range(200):
                mid = 0.5 * (lo + hi)
                o, v, _s = flows(mid)
                if mid + hs * (o + v) > rhs:
                    hi = mid
                else:
                    lo = mid
            return 0.5 * (lo + hi)

        vloss = 0.0
        z = d
        qout = [0.0] * npt
        qout[0] = restart[sub] if restart else qin[0]
        if qout[0] > qw:
            branches.add("surcharged start")
            z = d + hreq * (qout[0] / qw - 1) ** 2
            if z - d < 0.5:
                branches.add("start on the linear law")
                z = d + t * (qout[0] / qw - 1)
            if z > h:
                branches.add("start capped at H")
                qout[0] = qw * (1 + math.sqrt((h - d) / hreq))
                z = h + 0.001
            e = sres * (z - d)
        else:
            e = tf * (qout[0] - qw)
        loaded = e > 0
        last_change = 0.0
        qphys = qout[0]
        pending = 0.0
        big = 60 * dt
        for p in range(1, npt):
            out_volume = None
            free = e <= 0
            if free:
                raw = c2 * qphys + c1 * qin[p - 1] + c0 * qin[p]
                if raw < 0.0001 or raw <= qw:
                    branches.add("free surface")
                    # the storage follows the outflow as computed (0 below a
                    # trace of 1e-12); below 0.0001 it is reported as 0
                    q = 0.0 if abs(raw) < 1e-12 else raw
                    out_volume = big / 2 * (qphys + q)
                    qphys, e = q, tf * (q - qw)
                else:
                    free = False
            if out_volume is None:
                branches.add("under load")
                loaded = True
                fa = flows(e)
                tau = min(tf, sres * t / qw, 1 / fa[2])
                most = min(16, max(1, math.ceil(big / (2 * tau))))

                def sub_steps(m):
                    """the step in m sub-steps: end state, volume out, volume spilled"""
                    hs = big / m
                    th = max(0.5, 1 - tau / hs)
                    ee, vo, vs, fs = e, 0.0, 0.0, fa
                    for j in range(1, m + 1):
                        ia = qin[p - 1] + (qin[p] - qin[p - 1]) * (j - 1) / m
                        ib = qin[p - 1] + (qin[p] - qin[p - 1]) * j / m
                        rhs = ee + full(ia) - full(ib) + hs * (ia + ib) / 2 - (1 - th) * hs * (fs[0] + fs[1])
                        ee = root(rhs, th * hs)
                        fb = flows(ee)
                        vo += hs * ((1 - th) * fs[0] + th * fb[0])
                        vs += hs * ((1 - th) * fs[1] + th * fb[1])
                        fs = fb
                    return ee, vo, vs, fs

                # as many sub-steps as the change of the inflow over the step,
                # or of the outflow and spill over the loaded step before,
                # asks for: one for each 0.5 % of the largest of the flows at
                # its start, its inflows and qw; a step that loads the conduit
                # takes them all
                m = most
                if e > 0 and most > 1:
                    change = max(last_change, abs(qin[p] - qin[p - 1]))
                    need = math.ceil(change / (0.005 * max(fa[0] + fa[1], qin[p - 1], qin[p], qw)))
                    m = 1 if need <= 1 else min(need, most)
                taken = sub_steps(m)
                last_change = abs(taken[3][0] + taken[3][1] - fa[0] - fa[1])
                e, out_volume, spilled, fb = taken
                vloss += spilled
                if fb[1] > 0:
                    branches.add("overflow")
                qphys = flows(e)[0]
            # the reported value: the true one plus what brings the volume not
            # yet reported to nothing, between 0 and the inflow peak
            gap = pending + out_volume - big / 2 * (qout[p - 1] + qphys)
            if gap == 0:
                rep, pending = qphys, 0.0
            else:
                rep = min(max(qphys + gap / big, 0.0), qmax)
                if rep != qphys + gap / big:
                    branches.add("release held back")
                pending = gap - big / 2 * (rep - qphys)
            if free and rep < 0.0001:
                # too small to report: held with the rest
                if rep > 0:
                    branches.add("small outflow held")
                pending += big / 2 * rep
                rep = 0.0
            qout[p] = rep
        if save_point:
            saved.append(qout[save_point - 1])
        vloss_total += vloss
        per_sub.append(vloss)
        if sub < n - 1 and max([0.0] + qout) != qout[0]:
            qin = list(qout)
    return dict(qout=qout, qps=qps, vloss=vloss_total, dreq=dreq, n=n, h=h, i=i,
                branches=sorted(branches), saved=saved, qin_last=qin,
                vloss_per_sub_reach=per_sub)


# -- closed section -----------------------------------------------------------
def pad(h, b):
    h, b = list(h) + [0.0] * (10 - len(h)), list(b) + [0.0] * (10 - len(b))
    for j in range(1, 10):
        if h[j] == 0.0 and b[j] == 0.0:
            h[j], b[j] = h[j - 1], b[j - 1]
    return h, b


def sec_closed(h, b):
    h, b = pad(h, b)
    a = sum((h[j] - h[j - 1]) * (b[j] + b[j - 1]) * 0.5 for j in range(1, 10))
    p = b[0] + sum(2 * math.hypot(h[j] - h[j - 1], (b[j] - b[j - 1]) * 0.5) for j in range(1, 10)) + b[9]
    return 1.5483 * (a * (a / p) ** EXP) ** 0.375, a, p


# -- open channel -------------------------------------------------------------
def minor(h, b):
    a = sum((b[j] + b[j - 1]) * 0.5 * (h[j] - h[j - 1]) for j in range(1, 10))
    p = b[0] + sum(2 * math.hypot(h[j] - h[j - 1], (b[j] - b[j - 1]) * 0.5) for j in range(1, 10))
    return a, p


def cdlmin(h, b, ls, i, k, qr):
    a = [0.0] * 10
    q = [0.0] * 10
    p = b[0]
    for j in range(1, 10):
        a[j] = a[j - 1] + (b[j] + b[j - 1]) * (h[j] - h[j - 1]) * 0.5
        p += 2 * math.hypot(h[j] - h[j - 1], (b[j] - b[j - 1]) * 0.5)
        q[j] = a[j] * k * (a[j] / p) ** 0.6 * math.sqrt(i) if a[j] > 0 else 0.0
        if q[j] >= qr:
            c = max((q[j] - q[j - 1]) / (a[j] - a[j - 1]), 0.1)
            dd = min(qr / (2 * i * b[j]), 0.5 * ls * c)
            return c, dd
    raise ValueError("no table point")


def cdlmaj(i, bmaj, kmaj, ls, qr):
    dd = qr / (2 * i * bmaj)
    y = (qr / (math.sqrt(i) * bmaj * kmaj)) ** 0.6
    c = max(1.5 * qr / (y * bmaj), 0.1)
    return c, min(dd, 0.5 * ls * c)


def mkc(ls, dt, w, c, dd):
    t = 60 * dt
    den = ls + 2 * w * c * t + 2 * dd / c
    return (2 * dd / c + 2 * w * c * t - ls) / den, -2 * c * t / den


def split(i, kmin, aw, btop, pw, bmaj, kmaj, qcap, q, y):
    """The depth above the banks by 0.05 m steps from the previous depth y, then
    bisection of the bracket to 0.001 m3/s. Returns q1, q2 and the new y."""
    if q <= qcap:
        return q, 0.0, y

    def q1_of(yy):
        return kmin * (aw + btop * yy) * ((aw + btop * yy) / (pw + 2 * yy)) ** EXP * math.sqrt(i)

    def s(yy):
        return q1_of(yy) + kmaj * bmaj * yy * yy ** EXP * math.sqrt(i)
    if y == 0:
        y = 0.01
    lo = hi = y
    if s(y) < q:
        while s(y) < q:
            lo = y
            y += 0.05
            hi = y
    elif s(y) > q:
        while s(y) > q and y > 0:
            hi = y
            y = max(y - 0.05, 0.0)
            lo = y
    while True:
        ym = 0.5 * (lo + hi)
        if abs(s(ym) - q) < 0.001:
            break
        if s(ym) > q:
            hi = ym
        else:
            lo = ym
    q1 = q1_of(ym)
    return q1, q - q1, ym


def cao_prop(qin, dt, h, b, length, i, kmin, bmaj, kmaj, option=1):
    qin = list(qin)
    b = list(b)
    i = max(i, 0.0005)
    amin, pmin = minor(h, b)
    qps = amin * kmin * (amin / pmin) ** EXP * math.sqrt(i)
    n = int(length / 100.0)
    ls = length if n == 0 else length / n
    n = max(n, 1)
    qcap, areq = qps, amin
    for sub in range(n):
        qmax = max(qin)
        if sub == 0 and option > 1 and qmax / qps > 1:
            r = qmax / qps
            b = [w * r for w in b]
            areq = minor(h, b)[0]
            qcap = qmax
        aw, pw = minor(h, b)
        qr1 = min(qin[0] + 0.75 * (min(qmax, qcap) - qin[0]), 0.75 * qcap)
        c1, d1 = cdlmin(h, b, ls, i, kmin, qr1)
        cb1, ca1 = mkc(ls, dt, 0.6, c1, d1)
        cb2 = ca2 = 0.0
        if qmax > qcap:
            c2, d2 = cdlmaj(i, bmaj, kmaj, ls, 0.75 * (qmax - qcap))
            cb2, ca2 = mkc(ls, dt, 0.6, c2, d2)
        y = 0.0
        i1, i2, y = split(i, kmin, aw, b[9], pw, bmaj, kmaj, qcap, qin[0], y)
        o1, o2 = i1, i2
        qout = [qin[0]]
        for p in range(1, len(qin)):
            n1, n2, y = split(i, kmin, aw, b[9], pw, bmaj, kmaj, qcap, qin[p], y)
            d1_ = ca1 * (o1 - i1) + cb1 * (n1 - i1)
            d2_ = ca2 * (o2 - i2) + cb2 * (n2 - i2)
            q = qout[-1] + d1_ + d2_
            qout.append(0.0 if abs(q) < 0.0001 else q)
            i1, i2 = n1, n2
            o1 += d1_
            o2 += d2_
        if sub < n - 1:
            qin = qout
    return dict(qout=qout, qps=qps, amin=amin, pmin=pmin, areq=areq, n=n, b=b)


# -- the cases of the tests ----------------------------------------------------
def fmt(values):
    return ", ".join("%.7gf" % v for v in values)


def show(name, r, keys):
    print("//", name)
    for key in keys:
        v = r[key]
        if isinstance(v, list):
            print("  %s = {%s}" % (key, fmt(v) if v and not isinstance(v[0], str) else ", ".join(v)))
        else:
            print("  %s = %.7g" % (key, v))


def tri(base, peak, npt, rise, fall):
    """A triangular hydrograph: base, up to peak at point rise, back by point fall."""
    q = []
    for p in range(npt):
        if p <= rise:
            q.append(base + (peak - base) * p / rise)
        elif p <= fall:
            q.append(peak - (peak - base) * (p - rise) / (fall - rise))
        else:
            q.append(base)
    return q


CONDUIT_CASES = [
    # name, qin, dt, D, L, I, K, H, S, option
    ("free surface", tri(0.1, 0.8, 12, 3, 8), 5.0, 1.0, 250.0, 0.002, 70.0, 2.0, 0.0, 1),
    ("load, surcharge, unload", tri(0.2, 2.6, 14, 4, 9), 5.0, 1.0, 250.0, 0.002, 70.0, 3.0, 20.0, 1),
    ("overflow", tri(0.2, 6.0, 14, 3, 8), 5.0, 1.0, 280.0, 0.002, 70.0, 1.6, 5.0, 1),
    ("surcharged start capped at H", [4.0, 3.5, 3.0, 2.0, 1.0, 0.5, 0.5, 0.5], 5.0, 0.8, 200.0, 0.003, 80.0, 0.9, 2.0, 1),
    ("overflow in 3 sub-reaches", tri(0.2, 6.0, 14, 3, 8), 5.0, 1.0, 900.0, 0.002, 70.0, 1.6, 5.0, 1),
    ("sizing", tri(0.2, 2.6, 14, 4, 9), 5.0, 1.0, 250.0, 0.002, 70.0, 3.0, 20.0, 2),
    ("surcharged start just above Qps", [1.08, 1.05, 1.0, 0.9, 0.8, 0.7, 0.6, 0.5], 5.0, 1.0, 250.0, 0.002, 70.0, 3.0, 20.0, 1),
]

CLOSED_CASES = [
    ("rectangle 1.2 x 1.5 in 4 points", [0.0, 0.0, 1.5, 1.5], [0.0, 1.2, 1.2, 0.0]),
    ("egg-shaped 6 points", [0.0, 0.2, 0.6, 1.0, 1.3, 1.5], [0.3, 0.7, 1.0, 0.9, 0.5, 0.0]),
]

CHANNEL_CASES = [
    # name, qin, dt, h, b, L, I, Kmin, Bmaj, Kmaj, option
    ("minor bed only", tri(0.5, 3.0, 16, 4, 10), 5.0, [0.0, 1.0, 1.5] + [0.0] * 7, [2.0, 4.0, 6.0] + [0.0] * 7,
     250.0, 0.001, 30.0, 20.0, 15.0, 1),
    ("major bed", tri(0.5, 25.0, 16, 4, 10), 5.0, [0.0, 1.0, 1.5] + [0.0] * 7, [2.0, 4.0, 6.0] + [0.0] * 7,
     250.0, 0.001, 30.0, 20.0, 15.0, 1),
    ("sizing with a peak twice the capacity", None, 5.0, [0.0, 1.0, 1.5] + [0.0] * 7, [2.0, 4.0, 6.0] + [0.0] * 7,
     150.0, 0.001, 30.0, 20.0, 15.0, 2),
]


def main():
    for name, qin, dt, d, length, i, k, h, s, option in CONDUIT_CASES:
        r = cond_prop(qin, dt, d, length, i, k, h, s, option)
        print("// cond_prop:", name, "qin =", fmt(qin))
        show(name, r, ["qout", "qps", "vloss", "vloss_per_sub_reach", "dreq", "n", "branches"])
    for name, h, b in CLOSED_CASES:
        deq, a, p = sec_closed(h, b)
        print("// sec_closed: %s  deq %.7g area %.7g perimeter %.7g" % (name, deq, a, p))
    for name, qin, dt, h, b, length, i, kmin, bmaj, kmaj, option in CHANNEL_CASES:
        hp, bp = pad(h, b)
        if qin is None:
            a, p = minor(hp, bp)
            qps = a * kmin * (a / p) ** EXP * math.sqrt(i)
            qin = tri(0.5, 2 * qps, 16, 4, 10)
        r = cao_prop(qin, dt, hp, bp, length, i, kmin, bmaj, kmaj, option)
        print("// cao_prop:", name, "qin =", fmt(qin))
        show(name, r, ["qout", "qps", "amin", "pmin", "areq", "n", "b"])
    # the pieces of the channel scheme on their own
    print("// cdlmin(rect-trapeze, ls 125, I 0.001, K 30, qr 1.5) =", cdlmin(*pad([0, 1, 1.5], [2, 4, 6]), 125.0, 0.001, 30.0, 1.5))
    print("// cdlmaj(I 0.001, Bmaj 20, Kmaj 15, ls 125, qr 10) =", cdlmaj(0.001, 20.0, 15.0, 125.0, 10.0))
    print("// mkc_coef(125, 5, 0.6, 1.2, 30) =", mkc(125.0, 5.0, 0.6, 1.2, 30.0))
    print("// mkpar(1.0, 300, 0.002, 70, qps, 0.1, 0.8) =", mkpar(1.0, 300.0, 0.002, 70.0, qps_of(1.0, 70.0, 0.002), 0.1, 0.8))
    print("// qps(1.0, 70, 0.002) =", qps_of(1.0, 70.0, 0.002))
    print("// circ_theta(0.25) =", circ_theta(0.25), "rh", circ_rh(0.8, circ_theta(0.25)),
          "area", circ_area(0.8, circ_theta(0.25)))


if __name__ == "__main__":
    main()
