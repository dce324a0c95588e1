#!/usr/bin/env python3
"""Expected values of the diversion and basin tests, computed from the formulas.

A second reckoning of the derivation laws, the DH table, the level tables and
the RS, RD and RSP basin routing, in double precision, written from the
formulas and not from the C++ code. The tests paste its output and compare the
single-precision library to it (1e-4 relative, or a small absolute tolerance
near 0).

    python3 reference_values.py          # prints every case
"""
import math

ROOT_2G = 4.43
PI = 3.14
EXP = 0.66  # 1/1.5 and the Strickler exponent of the engine


def pad(x, y):
    x, y = list(x), list(y)
    for j in range(1, 10):
        if x[j] == 0 and y[j] == 0:
            x[j], y[j] = x[j - 1], y[j - 1]
    return x, y


def interp(x, y, v):
    """Linear, held at the ends; the first bracket x(j-1) < v <= x(j)."""
    if v <= x[0]:
        return y[0]
    if v >= x[-1]:
        return y[-1]
    for j in range(1, len(x)):
        if x[j] >= v:
            return y[j - 1] + (v - x[j - 1]) * (y[j] - y[j - 1]) / (x[j] - x[j - 1])
    raise ValueError


def sxtoy(h, q, z):
    if z <= h[0]:
        return q[0], 0.0
    if z >= h[-1]:
        return q[-1], 0.0
    for j in range(1, len(h)):
        if h[j] >= z:
            s = (q[j] - q[j - 1]) / (h[j] - h[j - 1])
            return q[j - 1] + (z - h[j - 1]) * s, s
    raise ValueError


def volumes(z, s):
    v = [0.0]
    for j in range(1, 10):
        v.append(v[-1] + (s[j - 1] + s[j]) * (z[j] - z[j - 1]) * 0.5)
    return v


def ztov(z, s, v, lev):
    if lev >= z[9]:
        return v[9] + (lev - z[9]) * s[9]
    for j in range(1, 10):
        if lev <= z[j]:
            return v[j - 1] + (lev - z[j - 1]) * s[j - 1]
    raise ValueError


# -- derivation laws ----------------------------------------------------------
def circ_theta(y):
    u = 1.0 - 2.0 * y
    return 2.0 * (1.5708 - math.atan(u / math.sqrt(1.0 - u * u)))


def circ_rh(d, th):
    return d * (th - math.sin(th)) / (4.0 * th)


def circ_area(d, th):
    return d * d * (th - math.sin(th)) / 8.0


def strk_circ(hs, d, s):
    q, h = [0.0], [hs]
    af = 0.0
    for j in range(2, 11):
        y = (j - 1) / 9.0 - 0.0001
        th = circ_theta(y)
        a = circ_area(d, th)
        q.append(s * circ_rh(d, th) ** EXP * a)
        h.append(hs + y * d)
        af = a
    return q, h, af


def strk_sect(hs, hh, bb, s):
    hh, bb = pad(hh, bb)
    q, h = [0.0], [hs]
    a, p = 0.0, bb[0]
    for j in range(1, 10):
        dh = hh[j] - hh[j - 1]
        a += (bb[j] + bb[j - 1]) * dh * 0.5
        p += 2 * math.sqrt(dh * dh + ((bb[j] - bb[j - 1]) * 0.5) ** 2)
        q.append(s * (a / p) ** EXP * a)
        h.append(hs + hh[j] - hh[0])
    return q, h, a


class Law:
    def __init__(self, kind, **kw):
        self.kind = kind
        self.__dict__.update(kw)

    def q_of_h(self, h):
        if self.kind == 'weir':
            return ROOT_2G * self.mu * self.b * (h - self.hs) ** 1.5 if h > self.hs else 0.0
        if self.kind == 'orifice':
            a = PI * self.d ** 2 / 4
            return ROOT_2G * self.mu * a * math.sqrt(h - self.hr) if h > self.hr else 0.0
        if self.kind == 'table':
            return interp(self.h, self.q, h)
        if self.kind == 'strickler':
            if h <= self.h[9]:
                return interp(self.h, self.q, h)
            return self.q[9] * (1 + math.sqrt((h - self.h[9]) / self.hq()))

    def h_of_q(self, q):
        if self.kind == 'weir':
            return self.hs + (q / (ROOT_2G * self.mu * self.b)) ** EXP
        if self.kind == 'orifice':
            a = PI * self.d ** 2 / 4
            return self.hr + (q / (ROOT_2G * a * self.mu)) ** 2
        if self.kind == 'table':
            return interp(self.q, self.h, q)
        if self.kind == 'strickler':
            if q <= self.q[9]:
                return interp(self.q, self.h, q)
            return self.h[9] + self.hq() * (q / self.q[9] - 1) ** 2

    def hq(self):
        return (self.q[9] / (0.6 * ROOT_2G * self.af)) ** 2 + self.li


def dh_table(laws, qmax):
    ha = min(l.h_of_q(qmax) for l in laws)
    hb = min(l.h_of_q(0.0) for l in laws)
    dh = (ha - hb) / 9
    top = None
    for k in range(2, 11):
        hk = hb + (k - 1) * dh
        if sum(l.q_of_h(hk) for l in laws) > 0.99 * qmax:
            top = hk
            break
    if top is None:
        return None
    dh2 = (top - hb) / 9
    rows = []
    for m in range(10):
        h = hb + m * dh2
        qs = [l.q_of_h(h) for l in laws]
        rows.append((h, sum(qs), *qs))
    return rows


# -- basins -------------------------------------------------------------------
# Each step solves the storage equation for the level at its end, in implicit
# sub-steps (as many as the step holds time constants of the basin, 1 to 16):
# what the basin holds changes by the inflow (linear over the step) less the
# leak and the overflow at the end of the sub-step. The reported values carry
# the volume that left but is not yet in the trapezes of the reported
# hydrographs, within 0 and, for the leak, the highest value its law has given
# so far, for the overflow the inflow peak.

def bisect(g, lo, hi):
    for _ in range(100):
        if hi - lo <= 1e-12 * max(1.0, abs(hi)):
            break
        mid = 0.5 * (lo + hi)
        if g(mid) > 0:
            hi = mid
        else:
            lo = mid
    return 0.5 * (lo + hi)


def nsub(step, tau):
    """count, length and end weight of the sub-steps: at most twice the time
    constant each, halves within it, more on the end beyond"""
    tau = max(tau, 1e-9)
    m = min(16, max(1, math.ceil(step / (2 * tau))))
    return m, step / m, max(0.5, 1 - tau / (step / m))


class Release:
    def __init__(self, ceiling, start):
        self.pending, self.ceiling, self.top = 0.0, ceiling, start

    def report(self, q, volume, start, step):
        self.top = max(self.top, q)
        q = q if q >= 0.0001 else 0.0
        gap = self.pending + volume - step / 2 * (start + q)
        if gap == 0:
            self.pending = 0.0
            return q
        rep = min(max(q + gap / step, 0.0), max(self.ceiling, self.top))
        self.pending = gap - step / 2 * (rep - q)
        return rep


def rs(z, s, qin, qf, dt, sizing=False, restart=None, rd=False, save=0):
    """RS (rd=False) or the basin part of RD fed with qin (the diverted flow)."""
    v = volumes(z, s)
    hgt = z[9] - z[0]
    sm = v[9] / hgt
    zlow, zhigh = z[0] + 0.01 * hgt, z[0] + 0.02 * hgt
    if sizing:
        cov = 0.0
    elif rd:
        cov = 0.4 * ROOT_2G * 6.28 * math.sqrt(s[9] / PI)
    else:
        cov = 0.4 * ROOT_2G * math.sqrt(s[9])

    def leak(lev, inflow):
        if inflow > qf or lev > zhigh:
            return qf
        if lev < zlow:
            return inflow
        return inflow + (qf - inflow) * (lev - zlow) / (zhigh - zlow)

    def over(lev):
        return cov * (lev - z[9]) ** 1.5 if lev > z[9] else 0.0

    if restart:
        lev, qo1, qv1 = restart
    else:
        lev, qo1, qv1 = zlow, qin[0], 0.0
    lev0 = lev
    lk, ov = qo1, qv1
    qout, qover = [qo1], [qv1]
    high = -math.inf
    held = (lev, qo1, qv1)
    step = 60 * dt
    rl, rv = Release(0.0, qo1), Release(max(qin), qv1)
    for i in range(1, len(qin)):
        if rd:
            high = max(high, lev)
        slope = 1.5 * cov * math.sqrt(max(lev - z[9], 0.0))
        if qin[i] <= qf:
            slope += (qf - qin[i]) / (zhigh - zlow)
        m, h, th = nsub(step, sm / slope if slope > 0 else 1e30)
        vl = vv = 0.0
        for j in range(1, m + 1):
            ia = qin[i - 1] + (qin[i] - qin[i - 1]) * (j - 1) / m
            ib = qin[i - 1] + (qin[i] - qin[i - 1]) * j / m
            vin = h * (ia + ib) / 2
            wt = th
            while True:
                gone = (1 - wt) * h * (lk + ov)
                g = lambda x: sm * (x - lev) + wt * h * (leak(x, ib) + over(x)) - (vin - gone)
                if g(z[0]) >= 0:
                    allv = sm * (lev - z[0]) + vin
                    ov = min(over(z[0]), allv / h)
                    lk = max(allv / h - ov, 0.0)
                    ol, oo = h * lk, h * ov
                    lev = z[0]
                    break
                x = bisect(g, z[0], lev + (vin - gone) / sm)
                # the end quicker than the start: again with the end's weight
                sl = 1.5 * cov * math.sqrt(max(x - z[9], 0.0))
                if ib <= qf:
                    sl += (qf - ib) / (zhigh - zlow)
                wend = max(0.5, 1 - (sm / sl if sl > 0 else 1e30) / h)
                if wend > wt:
                    wt = wend
                    continue
                lk2, ov2 = leak(x, ib), over(x)
                ol = h * ((1 - wt) * lk + wt * lk2)
                oo = h * ((1 - wt) * ov + wt * ov2)
                lk, ov = lk2, ov2
                lev = lev + (vin - ol - oo) / sm
                break
            vl += ol
            vv += oo
        qout.append(rl.report(lk, vl, qout[-1], step))
        qover.append(rv.report(ov, vv, qover[-1], step))
        if not rd:
            high = max(high, lev)
        if save == i + 1:
            held = (lev, qout[-1], qover[-1])
    vmax = ztov(z, s, v, high) if rd else (high - z[0]) * sm
    stored = sm * (lev - lev0) + rl.pending + rv.pending
    return qout, qover, high, vmax, held, stored


def volume_at(z, s, v, lev):
    """The trapezes of the plan areas below a level; the top area above."""
    if lev <= z[0]:
        return 0.0
    for j in range(9):
        if lev <= z[j + 1] and z[j + 1] > z[j]:
            sa = s[j] + (s[j + 1] - s[j]) * (lev - z[j]) / (z[j + 1] - z[j])
            return v[j] + (lev - z[j]) * (s[j] + sa) / 2
    return v[9] + (lev - z[9]) * s[9]


def rsp(z, s, hf, qf, hd, qd, z0, qin, dt, sizing=False, restart=None, save=0):
    v = volumes(z, s)
    lev = restart[0] if restart else z0
    lk, _ = sxtoy(hf, qf, lev)
    ov, _ = sxtoy(hd, qd, lev)
    if restart:
        lk, ov = restart[1], restart[2]
    qout, qover = [lk], [ov]
    high = -math.inf
    held = (lev, lk, ov)
    step = 60 * dt
    rl, rv = Release(0.0, lk), Release(max(qin), ov)
    if sizing:
        ov = 0.0
    vol = volume_at(z, s, v, lev)
    vol0 = vol

    def laws(x):
        a, sa = sxtoy(hf, qf, x)
        b, sb = sxtoy(hd, qd, x)
        return (a, 0.0, sa) if sizing else (a, b, sa + sb)

    for i in range(1, len(qin)):
        area = (volume_at(z, s, v, lev + 0.001) - volume_at(z, s, v, lev)) / 0.001
        sl = laws(lev)[2]
        m, h, th = nsub(step, area / sl if sl > 0 else 1e30)
        vl = vv = 0.0
        for j in range(1, m + 1):
            ia = qin[i - 1] + (qin[i] - qin[i - 1]) * (j - 1) / m
            ib = qin[i - 1] + (qin[i] - qin[i - 1]) * j / m
            vin = h * (ia + ib) / 2
            wt = th
            while True:
                gone = (1 - wt) * h * (lk + ov)

                def g(x):
                    a, b, _ = laws(x)
                    return volume_at(z, s, v, x) - vol + wt * h * (a + b) - (vin - gone)
                if g(z[0]) >= 0:
                    allv = vol + vin
                    ov = min(laws(z[0])[1], allv / h)
                    lk = max(allv / h - ov, 0.0)
                    ol, oo = h * lk, h * ov
                    lev = z[0]
                    break
                if not sizing and g(z[9]) <= 0:
                    lk2 = laws(z[9])[0]
                    ol = h * ((1 - wt) * lk + wt * lk2)
                    oo = vol + vin - volume_at(z, s, v, z[9]) - ol
                    lk, ov = lk2, oo / h
                    lev = z[9]
                    break
                hi = z[9] if not sizing else max(lev, z[9]) + 1.0
                while g(hi) < 0:
                    hi += hi - z[0]
                x = bisect(g, z[0], hi)
                a, b, sl = laws(x)
                ar = (volume_at(z, s, v, x + 0.001) - volume_at(z, s, v, x)) / 0.001
                wend = max(0.5, 1 - ar / sl / h) if sl > 0 else 0.5
                if wend > wt:
                    wt = wend
                    continue
                lev = x
                ol = h * ((1 - wt) * lk + wt * a)
                oo = h * ((1 - wt) * ov + wt * b)
                lk, ov = a, b
                break
            vol += vin - ol - oo
            vl += ol
            vv += oo
            high = max(high, lev)
        qout.append(rl.report(lk, vl, qout[-1], step))
        qover.append(rv.report(ov, vv, qover[-1], step))
        if save == i + 1:
            held = (lev, qout[-1], qover[-1])
    stored = vol - vol0 + rl.pending + rv.pending
    return qout, qover, high, ztov(z, s, v, high), held, stored


def balance(name, qin, dt, qout, qover, stored, extra=None):
    """in - out - over - stored, trapezes of the hydrographs (m3)."""
    vol = lambda q: sum(30 * dt * (q[i - 1] + q[i]) for i in range(1, len(q)))
    rest = vol(qin) - vol(qout) - vol(qover) - stored - (vol(extra) if extra else 0.0)
    print(f"  balance {name}: {rest:.3g} m3 of {vol(qin):.7g}")


# -- printing -----------------------------------------------------------------
def arr(name, values):
    print(f"  // {name}")
    print("  {" + ", ".join(f"{x:.7g}f" for x in values) + "},")


def triangle(n, base, peak, rise, fall):
    q = []
    for i in range(n):
        if i <= rise:
            q.append(base + (peak - base) * i / rise)
        elif i <= fall:
            q.append(peak - (peak - base) * (i - rise) / (fall - rise))
        else:
            q.append(base)
    return q


Z = [10.0, 10.5, 11.0, 11.5, 12.0, 12.5, 13.0, 0, 0, 0]
S = [1000, 1500, 2000, 2600, 3200, 3800, 4400, 0, 0, 0]


def main():
    z, s = pad(Z, S)
    v = volumes(z, s)
    print("== basin table"); arr("V", v)
    print("ztov", [ztov(z, s, v, x) for x in (9.5, 10.0, 10.25, 11.0, 12.9, 13.0, 14.0)])
    zneg = [x - 20.0 for x in Z[:7]] + [0, 0, 0]
    zn, sn = pad(zneg, S)
    print("negative basin V10", volumes(zn, sn)[9])

    hf = [10.0, 10.5, 11.0, 12.0, 13.0, 0, 0, 0, 0, 0]
    qf = [0.0, 0.05, 0.08, 0.12, 0.15, 0, 0, 0, 0, 0]
    hfp, qfp = pad(hf, qf)
    print("== sxtoy", [sxtoy(hfp, qfp, x) for x in (9.0, 10.0, 10.25, 11.0, 11.5, 13.0, 14.0)])

    qin = [round(x, 6) for x in triangle(25, 0.05, 1.2, 7, 19)]
    print("== qin A"); arr("qin A", qin)
    qo, qv, hi, vm, _, st = rs(z, s, qin, 0.2, 5.0)
    print("== RS A"); arr("qout", qo); arr("qover", qv); print("high", hi, "vmax", vm); balance("RS A", qin, 5.0, qo, qv, st)
    qinb = [round(x, 6) for x in triangle(25, 0.05, 4.0, 7, 19)]
    print("== qin B"); arr("qin B", qinb)
    qo, qv, hi, vm, _, st = rs(z, s, qinb, 0.2, 5.0)
    print("== RS B"); arr("qout", qo); arr("qover", qv); print("high", hi, "vmax", vm); balance("RS B", qinb, 5.0, qo, qv, st)
    qo, qv, hi, vm, _, st = rs(z, s, qinb, 0.2, 5.0, sizing=True)
    print("== RS B sizing"); arr("qout", qo); arr("qover", qv); print("high", hi, "vmax", vm)
    qo, qv, hi, vm, _, st = rs(zn, sn, qin, 0.2, 5.0)
    print("== RS A negative levels"); print("high", hi, "vmax", vm)

    # RD: the basin takes the inflow above Qref
    qref, qrest = 0.5, 0.1
    qd = [max(x - qref, 0.0) for x in qinb]
    qr, qv, hi, vm, _, st = rs(z, s, qd, qrest, 5.0, rd=True)
    print("== RD B"); arr("qrest", qr); arr("qover", qv); print("high", hi, "vmax", vm); balance("RD B", qd, 5.0, qr, qv, st)
    arr("qout", [qref if x >= qref else x for x in qinb])

    hd = [10.0, 12.5, 12.6, 12.8, 13.0, 0, 0, 0, 0, 0]
    qdd = [0.0, 0.0, 0.5, 2.0, 4.0, 0, 0, 0, 0, 0]
    hdp, qdp = pad(hd, qdd)
    qo, qv, hi, vm, _, st = rsp(z, s, hfp, qfp, hdp, qdp, 10.2, qinb, 5.0)
    print("== RSP B"); arr("qout", qo); arr("qover", qv); print("high", hi, "vmax", vm); balance("RSP B", qinb, 5.0, qo, qv, st)
    qo, qv, hi, vm, _, st = rsp(z, s, hfp, qfp, hdp, qdp, 10.2, qinb, 5.0, sizing=True)
    print("== RSP B sizing"); arr("qout", qo); arr("qover", qv); print("high", hi, "vmax", vm)

    # derivation laws
    weir = Law('weir', hs=1.0, b=2.0, mu=0.4)
    orif = Law('orifice', hr=0.5, d=0.6, mu=0.6)
    tq, th = pad([0.0, 0.2, 0.5, 1.0, 0, 0, 0, 0, 0, 0], [0.8, 1.0, 1.2, 1.5, 0, 0, 0, 0, 0, 0])
    table = Law('table', q=tq, h=th)
    print("== laws")
    for l in (weir, orif, table):
        print(l.kind, [l.q_of_h(x) for x in (0.7, 1.1, 1.4, 2.0)], [l.h_of_q(x) for x in (0.0, 0.3, 1.5)])
    sc = 70 * math.sqrt(0.003)
    cq, ch, caf = strk_circ(1.2, 0.8, sc)
    print("== strk_circ"); arr("q", cq); arr("h", ch); print("af", caf)
    circ = Law('strickler', q=cq, h=ch, af=caf, li=120 * 0.003)
    print("circ", [circ.q_of_h(x) for x in (1.5, 2.0, 2.5)], [circ.h_of_q(x) for x in (0.3, 1.0, 2.5)])
    ss = 60 * math.sqrt(0.0005)
    sq, sh, saf = strk_sect(0.4, [0, 0.5, 1.0, 1.5, 1.8, 0, 0, 0, 0, 0], [0.8, 1.2, 1.4, 1.2, 0.4, 0, 0, 0, 0, 0], ss)
    print("== strk_sect"); arr("q", sq); arr("h", sh); print("af", saf)

    rows = dh_table([weir, orif, table], 3.0)
    print("== DH weir/orifice/table qmax 3")
    for r in rows:
        print("  {" + ", ".join(f"{x:.7g}f" for x in r) + "},")
    rows = dh_table([weir, circ], 2.0)
    print("== DH weir/strickler qmax 2")
    for r in rows:
        print("  {" + ", ".join(f"{x:.7g}f" for x in r) + "},")
    rows = dh_table([weir, orif], 0.1)
    print("== DH weir/orifice qmax 0.1")
    for r in rows:
        print("  {" + ", ".join(f"{x:.7g}f" for x in r) + "},")


# -- the network of the engine test (structure_elements_test.cpp) -------------
def network():
    """Saved hydrographs of testdata/structures: one inflow (0.05 m3/s rising
    to 4 at 35 min, back to 0.05 at 95 min, grid of 5 min to 120 min) through
    each element."""
    qin = triangle(25, 0.05, 4.0, 7, 19)
    z, s = pad(Z, S)
    out = {}
    qam, _ = pad([0.0, 0.5, 1.0, 2.0, 4.0] + [0] * 5, [1] * 10)
    qam = [0.0, 0.5, 1.0, 2.0, 4.0] + [4.0] * 5
    qd1 = [0.0, 0.0, 0.3, 1.0, 2.0] + [2.0] * 5
    qd2 = [0.0, 0.0, 0.1, 0.4, 1.0] + [1.0] * 5
    qav = [a - b - c for a, b, c in zip(qam, qd1, qd2)]
    out['DQAV'] = [interp(qam, qav, q) for q in qin]
    out['DQD1'] = [interp(qam, qd1, q) for q in qin]
    out['DQD2'] = [interp(qam, qd2, q) for q in qin]
    weir = Law('weir', hs=1.0, b=2.0, mu=0.4)
    orif = Law('orifice', hr=0.5, d=0.6, mu=0.6)
    tq, th = pad([0.0, 0.2, 0.5, 1.0, 3.0, 0, 0, 0, 0, 0], [0.8, 1.0, 1.2, 1.5, 2.5, 0, 0, 0, 0, 0])
    cq, ch, caf = strk_circ(1.2, 0.8, 70 * math.sqrt(0.003))
    laws = [weir, orif, Law('table', q=tq, h=th), Law('strickler', q=cq, h=ch, af=caf, li=120 * 0.003)]
    rows = dh_table(laws, max(qin))
    for r in rows:
        print("  DH row", ["%.5f" % x for x in r])
    qt = [r[1] for r in rows]
    for k, nm in enumerate(['DHAV', 'DHD1', 'DHD2', 'DHD3']):
        col = [r[2 + k] for r in rows]
        out[nm] = [interp(qt, col, q) for q in qin]
    qo, qv, *_ = rs(z, s, qin, 0.2, 5.0)
    out['RSAV'], out['RSOV'] = qo, qv
    qd = [max(q - 0.5, 0.0) for q in qin]
    qr, qv, *_ = rs(z, s, qd, 0.1, 5.0, rd=True)
    out['RDAV'] = [0.5 if q >= 0.5 else q for q in qin]
    out['RDRE'], out['RDOV'] = qr, qv
    hf, qf = pad([10.0, 10.5, 11.0, 12.0, 13.0] + [0] * 5, [0.0, 0.05, 0.08, 0.12, 0.15] + [0] * 5)
    hd, qdd = pad([10.0, 12.5, 12.6, 12.8, 13.0] + [0] * 5, [0.0, 0.0, 0.5, 2.0, 4.0] + [0] * 5)
    qo, qv, *_ = rsp(z, s, hf, qf, hd, qdd, 10.2, qin, 5.0)
    out['RPAV'], out['RPOV'] = qo, qv
    # DH with a weir downstream and the Strickler flow of a closed section
    sq, sh, saf = strk_sect(0.4, [0, 0.5, 1.0, 1.5, 1.8, 0, 0, 0, 0, 0],
                            [0.8, 1.2, 1.4, 1.2, 0.4, 0, 0, 0, 0, 0], 60 * math.sqrt(0.0005))
    rows = dh_table([weir, Law('strickler', q=sq, h=sh, af=saf, li=100 * 0.0005)], max(qin))
    qt = [r[1] for r in rows]
    out['CFAV'] = [interp(qt, [r[2] for r in rows], q) for q in qin]
    out['CFD1'] = [interp(qt, [r[3] for r in rows], q) for q in qin]
    print("== network")
    for nm, v in out.items():
        print('    {"%s", {%s}},' % (nm, ", ".join("%.4f" % x for x in v)))


if __name__ == '__main__':
    main()
    network()
