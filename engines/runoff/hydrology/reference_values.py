#!/usr/bin/env python3
"""Expected values of the runoff numerics' tests, computed from the formulas in
double precision with nothing of the C++ code. Run it and paste what it prints
into the tests (each test names the case it takes)."""
import math

def trapz(t, v):
    return sum((t[k] - t[k-1]) * (v[k] + v[k-1]) / 2 for k in range(1, len(t)))

def pp(x, y, xx):
    out = []
    for v in xx:
        if v > x[-1]: out.append(y[-1]); continue
        if v < x[0]: out.append(y[0]); continue
        for i in range(len(x) - 1):
            if x[i] <= v <= x[i+1]:
                w = x[i+1] - x[i]
                out.append(y[i] + (y[i+1] - y[i]) * (v - x[i]) / w if w > 0 else y[i+1]); break
    return out

def pr(x, y, v):
    if v >= x[-1] or v <= x[0]: return 0.0
    for i in range(len(x) - 1):
        if x[i] <= v <= x[i+1]: return y[i+1]

print("== design storms")
a, b, D, tp = 5.0, -0.5, 100.0, 30.0
print("PPST area mm", trapz([0, tp, D], [0, 2*a*D**b, 0]), "depth", a * D**(1+b))
at, bt, ai, bi, D, d, tp = 6.0, -0.6, 4.0, -0.4, 240.0, 30.0, 90.0
h_int = ai * d * d**bi; h120 = at * 120 * 120**bt; h_tot = (D/120)**0.26 * h120
i_int = 2*h_int/d; i_b = 2*(h_tot-h_int)/(D-d); x = d*0.5*i_b/i_int
pts_t = [0, tp-d/2+x, tp, tp+d/2-x, D]; pts_v = [0, i_b, i_int, i_b, 0]
print("PPDT points min", pts_t, "mm/min", pts_v)
print("PPDT h_int h_tot", h_int, h_tot, "area", trapz(pts_t, pts_v))

print("== inverse square distance")
g = [(0.0, 0.0, 1.2e-5), (300.0, 400.0, 3.0e-6), (-100.0, 50.0, 0.0)]
X, Y = 100.0, 100.0
num = sum(v / ((gx-X)**2 + (gy-Y)**2) for gx, gy, v in g)
den = sum(1 / ((gx-X)**2 + (gy-Y)**2) for gx, gy, v in g)
print("weighted", num/den)

print("== production")
dt = 300.0
pb = [0, 2e-6, 1e-5, 2.5e-5, 1.5e-5, 5e-6, 0, 0, 3e-6, 0]
ETPd = [0, 32, 60, 81, 137, 186, 245, 289, 335, 365]
ETPv = [0.4, 0.4, 1.0, 1.45, 3.2, 3.6, 3.2, 1.45, 0.4, 0.4]
def etp(d0, e):
    day = int(d0 + e) % 365
    return pp(ETPd, ETPv, [float(day)])[0]
start = (5-1)*30.5 + 20 + 6/24 + 30/1440   # 20 May, 06:30
print("start day", start, "etp", etp(start, 0), "etp day 100", etp(100, 0), "day 400", etp(400, 0))
# Horner p1 0.3 p2 0.2, ci 0.6, with the start date known
L = 0.0; pn = []; e = etp(start, 0) / 86400000
for v in pb:
    L_last = L   # the store as the last step finds it (saved at that step)
    x = 0.3 * math.exp(-0.2 * L * 1000); pn.append(0.6 * v * (1 - x)); L += x * v * dt
    L -= e * dt; L = max(L, 0.0)
print("horner pn", pn, "L", L, "L saved at the last step", L_last)
# Holtan p1 2 p2 30 p3 20 mm, with the start date known
L = 0.0; pn = []
for v in pb:
    L_last = L
    r = 1 - L * 1000 / 20.0
    f = 2.0 if r <= 0 else 2.0 + 30.0 * r**0.7
    f *= 0.000000278
    if v <= f: pn.append(0.0); L += v * dt
    else: pn.append(v - f); L += f * dt
    L -= e * dt; L = max(L, 0.0)
    L -= L / 864000 * dt; L = max(L, 0.0)
print("holtan pn", pn, "L", L, "L saved at the last step", L_last)
# SCS p1 40 mm p2 2 days p3 1 mm; restart with S2 = 0.004 m, S1 = 0.0002 m
def scs(p1, p2, p3, s2, s1, d0):
    p1 /= 1000; p3 /= 1000; p2 *= 86400; pn = []; u_s = []
    for j, v in enumerate(pb, start=1):
        saved = (s2, s1)   # the stores as the step finds them
        e = etp(d0, j * dt / 86400) / 86400000
        s1 = s1 + v*dt - e*dt; s1 = max(s1, 0.0)
        u = 0.0
        if s1 > p3: u = (s1 - p3) / dt; s1 = p3
        u_s.append(u)
        bflow = max(s2 / p2, 0.0) if p2 > 0 else 0.0
        c = (s2 - 0.2*p1)*(s2 + 1.8*p1)/(s2 + 0.8*p1)**2 if s2 > 0.2*p1 else 0.0
        q = bflow + c*u; pn.append(q)
        s2 = s2 + (u - q)*dt; s2 = max(s2, 0.0)
    return pn, u_s, s2, s1, "saved at the last step", saved
print("scs fresh", scs(40, 2, 1, 0.0, 0.0, start))
print("scs restart", scs(40, 2, 1, 0.004, 0.0002, start))

print("== transfer")
def desb(sel, A, L, m, C, HP, TP):
    if HP <= 0: HP = 1.0
    if TP == 0: TP = 1.0
    if sel == 1: return 5.07*A**0.18*(100*m)**-0.36*(1+C)**-1.9*L**0.15*TP**0.21*HP**-0.07
    if sel == 2: return 5.3*A**0.30*(100*m)**-0.38*C**-0.45
    return 0.395*C**-0.512*m**-0.401*A**-0.0076*(L/100)**0.608
A, Lc, m, C = 12.0, 450.0, 0.015, 0.45
print("desbordes", desb(1, A, Lc, m, C, 25.0, 30.0), desb(2, A, Lc, m, C, 0, 0), desb(3, A, Lc, m, C, 0, 0))
print("desbordes hp 0", desb(1, A, Lc, m, C, 0.0, 30.0))
print("giandotti", (0.4*math.sqrt(A) + 0.0015*Lc)*60/(0.8*math.sqrt(m*Lc)))
print("passini", 0.14*(A*Lc)**0.33/math.sqrt(m))
def hp_of(pbs, dt):
    best = 0.0
    for i in range(len(pbs)-1):
        h = 0.0; time = 0.0; k = i
        while k <= len(pbs)-2:
            time += dt; h += (pbs[k] + pbs[k+1]) * dt
            if time > 1800: break
            k += 1
        best = max(best, h*1000)
    return best
ramp = [1e-6 * k for k in range(12)] + [0.0]*3
print("HP ramp dt 300", hp_of(ramp, 300.0))
# reservoir K 10 min dt 60 s, 1 ha, block of rain 2e-5 m/s for 15 steps then 0
Ks = 600.0; dt = 60.0
c1 = dt/(2*Ks+dt); c3 = (2*Ks-dt)/(2*Ks+dt)
inflow = [2e-5*10000 if j < 15 else 0.0 for j in range(40)]
q = [0.0]
for j in range(1, 40):
    v = c3*q[-1] + c1*(inflow[j-1] + inflow[j]); q.append(v if v >= 0.0001 else 0.0)
print("reservoir", [q[j] for j in (1, 5, 14, 15, 20, 39)])
print("continuous block response at 14 min, 39 min",
      0.2*(1 - math.exp(-14*60/Ks)), 0.2*(1-math.exp(-14*60/Ks))*math.exp(-(39-14)*60/Ks))
# Socose Tc 20 min dt 60 s on 2 ha, rain 1e-5 for steps 1..5
Tcs = 1200.0; n = int(3*Tcs/dt)
U = [0.0] + [2.35*(i*dt/Tcs)**4/((i*dt/Tcs)**8 + 1)/Tcs for i in range(1, n+1)]
# The ordinates cut at 3 Tc are scaled to carry the whole net rain.
carried = sum(U)*dt
U = [u/carried for u in U]
pnS = [1e-5 if j < 5 else 0.0 for j in range(90)]
Q = [0.0]*90
for j in range(90):
    for mm in range(1, n+1):
        if j+mm < 90: Q[j+mm] += dt*pnS[j]*2*10000*U[mm]
print("socose n", n, "Q", [Q[j] for j in (1, 10, 25, 40, 70)], "volume", sum(Q)*dt, "rain", 5*1e-5*dt*2e4)

print("== caquot")
def cpeak(A, L, m, C, a, b):
    u = 1+0.287*b; v = -0.41*b; w = 0.95+0.507*b; k = 0.5**b*a/6.6
    Q = k**(1/u)*m**(v/u)*C**(1/u)*A**(w/u)
    return Q*(4*A/(0.01*L)**2)**0.3
def chyeto(a, b, K, K0, ci, dt, T):
    if K0 <= 10:
        t = [0, 2*K, 2.5*K, 3*K, 5*K]; v = [0, 0, 2*a*K**b, 0, 0]
    else:
        X = 2*a*2**b*(0.25*K)**b
        i1 = (1-0.1**(1+b))*X/(0.9*0.1**b); i2 = (0.1**b-1)*X/(0.9*0.1**b)
        t = [0, 2.25*K, 2.5*K, 2.75*K, 5*K]; v = [0, i1, i2, i1, 0]
    P = pp([x*60 for x in t], [x/60000 for x in v], T)
    hb = sum(P)*dt
    return [p*ci for p in P], hb, ci*hb, (t, v)
def cres(K, dt, P, A):
    Ks = K*60; c1 = dt/(2*Ks+dt); c3 = (2*Ks-dt)/(2*Ks+dt)
    P = [p*A*10000 for p in P]; Q = [0.0]
    for j in range(1, len(P)):
        v = c3*Q[-1] + c1*(P[j-1]+P[j]); Q.append(max(v, 0.0))
    return Q
def debit(A, L, m, ci, dt, T, a, b):
    qc = cpeak(A, L, m, ci, a, b)
    K = desb(3, A, L, m, ci, 0, 0); K0 = K; Kb = Kh = 0.0; q = 1
    while True:
        q += 1; Kmin = 2*dt/60; Klim = Kmin*1.01
        if q > 4 and K < Klim: return ("floor", Kmin, qc)
        P, hb, hn, _ = chyeto(a, b, K, K0, ci, dt, T); Q = cres(K, dt, P, A); qm = max(Q)
        if abs(qc - qm)/qm <= 0.01: return ("conv", K, qc, qm, hb, hn, q - 1)
        if qm <= qc: Kb = K
        else: Kh = K
        if Kb == 0 or Kh == 0:
            K = K + (qm - qc)*K/qm
            if K < Kmin: K = Klim
        else: K = (Kb+Kh)*0.5
        if q > 20: return ("fail",)
print("peak", cpeak(12.0, 450.0, 0.015, 0.45, 5.9, -0.59))
T = [j*60.0 for j in range(300)]
print("K0 desbordes3", desb(3, 12.0, 450.0, 0.015, 0.45, 0, 0))
print("debit big", debit(12.0, 450.0, 0.015, 0.45, 60.0, T, 5.9, -0.59))
print("debit small", debit(1.5, 150.0, 0.02, 0.6, 60.0, T, 5.9, -0.59))
_, _, _, pts = chyeto(5.9, -0.59, 12.0, 10.0, 1.0, 60.0, T); print("single", pts)
_, _, _, pts = chyeto(5.9, -0.59, 12.0, 10.5, 1.0, 60.0, T); print("double", pts)

print("== reach routing")
reaches = [(0.8, 400.0, 0.01), (1.5, 300.0, 0.004)]
Lp = sum(r[1] for r in reaches)
Ieq = (Lp/sum(l/math.sqrt(mm) for _, l, mm in reaches))**2
Ceq = (Lp/sum(l/s**0.333 for s, l, _ in reaches))**3
print("Lp Ieq Ceq", Lp, Ieq, Ceq)
dt = 300.0
V = 40*math.sqrt(Ieq)*Ceq**0.33
r = int(Lp/300); dL = Lp/r
aa = 2*0.55*V*dt; c1 = (aa-dL)/(aa+dL); c2 = -aa/(aa+dL)
Qin = [0, 0.1, 0.4, 0.9, 0.6, 0.3, 0.1, 0.0, 0.0, 0.0]
Qr = Qin[:]
for s in range(r):
    W = [0.0]
    for j in range(1, len(Qr)):
        w = W[-1] + c1*(Qr[j]-Qr[j-1]) + c2*(W[-1]-Qr[j-1]); W.append(w if w >= 0.0001 else 0.0)
    Qr = W
print("r", r, "routed", Qr)
